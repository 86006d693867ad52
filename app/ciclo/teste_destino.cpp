/*
 * Checks a report's destination in stages that pass one Relatorio along: its row is loaded by id,
 * its columns are turned into a channel, and that channel runs its test. The other functions turn
 * the destination, each step and the final result into single lines of text, leaving it to the
 * caller where they are written. No state is kept between calls.
 */
#include "app/ciclo/teste_destino.h"

#include <cstdio>

#include "app/ciclo/ciclo.h"
#include "db/consulta.h"
#include "platform/erro.h"
#include "platform/programa.h"
#include "platform/registro.h"
#include "platform/texto.h"
#include "sheet/moldura.h"

namespace revorar {

std::optional<Relatorio> LerRelatorioParaTeste(Conexao& conexao, int idRelatorio) {
    Consulta q(conexao);
    q.Abrir(SqlRelatorioParaEnvio(idRelatorio));
    if (q.Linhas() == 0) return std::nullopt;
    Relatorio r;
    r.id = idRelatorio;
    LerColunasDeEnvio(q, 0, r);
    return r;
}

// Empty text columns print as vazio without quotes. The port is judged by presence, so a stored 0
// still prints as 0, and the password is mentioned only when it is empty.
std::string DescricaoDestino(const Relatorio& r) {
    const auto coluna = [](const char* nome, const std::string& valor) {
        return std::string(nome) + " " + (valor.empty() ? "vazio" : "'" + UmaLinha(valor) + "'");
    };
    return "Relatório " + std::to_string(r.id) + " ('" + r.nome + "'): " + coluna("DS_SERVIDOR_FTP", r.servidorFtp) +
           ", NO_PORTA_FTP " + (r.portaFtp ? std::to_string(*r.portaFtp) : "vazio") + ", " +
           coluna("DS_PASTA_FTP", r.pastaFtp) + ", " + coluna("DS_USUARIO_FTP", r.usuarioFtp) +
           (r.senhaFtp.empty() ? ", DS_SENHA_FTP vazio" : "");
}

ResultadoTeste TestarDestino(const Relatorio& r, const AjustesEntrega& ajustes, const OpcoesEntrega& opcoes,
                             const AoPasso& passo) {
    const std::unique_ptr<Canal> canal = LerDestino({.servidor = r.servidorFtp,
                                                     .porta = r.portaFtp,
                                                     .usuario = r.usuarioFtp,
                                                     .senha = r.senhaFtp,
                                                     .pasta = r.pastaFtp},
                                                    ajustes);
    PedidoEntrega pedido;
    pedido.idRelatorio = r.id;
    pedido.relatorio = r.nome;
    try {
        pedido.nomeArquivo = NomeDe(CaminhoPlanilha(r.nome));  // the file the report's workbook would be
    } catch (const Erro& e) {
        // A report name that yields no file name becomes a failed result before any step runs.
        // LerDestino stands outside this try, so what it throws reaches the caller.
        return {.certo = false, .nota = e.what(), .detalhe = {}};
    }
    return canal->Testar(pedido, opcoes, passo);
}

std::string LinhaPasso(const PassoTeste& p) {
    // All three words fill six characters, which keeps the times in one column.
    const char* estado = p.estado == PassoTeste::Estado::Certo   ? "certo "
                         : p.estado == PassoTeste::Estado::Aviso ? "aviso "
                                                                 : "falhou";
    // Tenths of a millisecond where they tell something (a loopback server).
    const long long decimos = p.duracao.count() / 100;
    char tempo[32];
    // Both formats are eight characters wide for ordinary values, and the divisions truncate. 1234
    // microseconds give 12 tenths and print "  1,2 ms"; 12345 give 123 and print "   12 ms".
    if (decimos < 100) std::snprintf(tempo, sizeof tempo, "%3lld,%lld ms", decimos / 10, decimos % 10);
    else std::snprintf(tempo, sizeof tempo, "%5lld ms", decimos / 10);
    return "  " + std::string(estado) + " " + tempo + "  " + UmaLinha(p.descricao);
}

std::string LinhaResultado(const ResultadoTeste& r) {
    if (!r.certo) return "Falhou: " + UmaLinha(r.nota) + Detalhe(UmaLinha(r.detalhe));
    std::string linha = "Destino conferido: nada foi publicado e o destino ficou como estava.";
    // A successful test can still carry a note, shown as a warning without changing the outcome.
    if (!r.nota.empty()) linha += " Aviso: " + UmaLinha(r.nota);
    return linha;
}

}  // namespace revorar
