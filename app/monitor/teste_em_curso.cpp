/*
 * Checks one report's destination in the background: the constructor starts the thread, Executar
 * connects, reads the report and runs TestarDestino, and the callbacks carry the outcome out.
 */
#include "app/monitor/teste_em_curso.h"

#include "app/ciclo/teste_destino.h"
#include "db/conexao.h"
#include "db/erro_banco.h"
#include "platform/mensagens.h"
#include "platform/registro.h"

namespace revorar {

// The thread may run before this constructor returns; parar_ is declared ahead of thread_, so it
// is initialised before Executar can read it.
TesteEmCurso::TesteEmCurso(Banco banco, AjustesEntrega ajustes, int idRelatorio, Retornos retornos)
    : thread_([this, banco = std::move(banco), ajustes = std::move(ajustes), idRelatorio,
               retornos = std::move(retornos)] { Executar(banco, ajustes, idRelatorio, retornos); }) {}

TesteEmCurso::~TesteEmCurso() {
    // Set before the join, which would otherwise wait out the whole check. A callback must not
    // destroy this object: a thread cannot join itself.
    parar_ = true;
    thread_.join();
}

void TesteEmCurso::Executar(const Banco& b, const AjustesEntrega& ajustes, int idRelatorio, const Retornos& r) {
    ResultadoTeste fim;
    try {
        BancoDados banco;
        ConectarBanco(b.caminho, banco, b.credenciais, {}, b.tempoConexaoS);
        const std::optional<Relatorio> relatorio = LerRelatorioParaTeste(*banco.IBD_BancoDados, idRelatorio);
        if (!relatorio) {
            fim.nota = "O relatório " + std::to_string(idRelatorio) + " não existe em tab_relatorio.";
        } else {
            if (r.aoLer) r.aoLer(DescricaoDestino(*relatorio));
            OpcoesEntrega opcoes;
            opcoes.interromper = [this] { return parar_.load(); };
            fim = TestarDestino(*relatorio, ajustes, opcoes, r.aoPasso);
        }
    } catch (const ErroInicio& e) {
        fim.nota = UmaLinha(e.texto);
    } catch (const std::exception& e) {
        fim.nota = TextoDoErro(e);
    }
    // Also reached after a missing report or a caught exception, with the reason in nota.
    if (r.aoFim) r.aoFim(fim);
}

}  // namespace revorar
