/*
 * Runs the destination test and the alert test for an operator and reduces each to a closing line
 * and an exit code. The destination test is a single chain from connecting to the database,
 * through reading the row, to the channel's steps, and a failure ends it. The alert test tries its
 * channels one after another; a failed send is counted and the next channel is still tried. Its
 * lambdas share the two counters that decide the closing line.
 */
#include "app/comando_testar.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "alertas/ajustes_alertas.h"
#include "alertas/envio_alerta.h"
#include "alertas/mensagem_alerta.h"
#include "app/ciclo/teste_destino.h"
#include "db/caminho_banco.h"
#include "db/conexao.h"
#include "db/erro_banco.h"
#include "platform/mensagens.h"
#include "platform/registro.h"
#include "platform/relogio.h"
#include "platform/texto.h"
#include "rede/enderecos.h"

namespace revorar {
namespace {

using Cronometro = std::chrono::steady_clock;
using Estado = PassoTeste::Estado;

// The duration ends when this is called, so call it as soon as the step is over. The steady clock
// keeps a change of the system time from distorting it.
PassoTeste Passo(std::string descricao, Estado estado, Cronometro::time_point desde) {
    return {std::move(descricao), estado,
            std::chrono::duration_cast<std::chrono::microseconds>(Cronometro::now() - desde)};
}

}  // namespace

int ComandoTestar(int idRelatorio, std::ostream& saida) {
    try {
        BancoDados banco;
        ConectarBanco(ObterCaminhoBanco(), banco, CredenciaisDoAmbiente(), {}, AjustesBancoDoAmbiente().tempoConexaoS);
        const std::optional<Relatorio> r = LerRelatorioParaTeste(*banco.IBD_BancoDados, idRelatorio);
        if (!r) {
            saida << "O relatório " << idRelatorio << " não existe em tab_relatorio.\n" << std::flush;
            return 1;
        }
        std::vector<std::string> avisos;
        const AjustesEntrega ajustes = AjustesEntregaDoAmbiente(avisos);
        // Warnings about the settings are only printed; they do not affect the exit code.
        for (const std::string& aviso : avisos) saida << "Entregas: " << aviso << '\n';
        // Flushed before the test begins, so the destination can be read while a slow channel is
        // still being tried.
        saida << DescricaoDestino(*r) << '\n' << std::flush;
        const ResultadoTeste resultado = TestarDestino(*r, ajustes, {}, [&saida](const PassoTeste& p) {
            saida << LinhaPasso(p) << '\n' << std::flush;
        });
        saida << LinhaResultado(resultado) << '\n' << std::flush;
        return resultado.certo ? 0 : 1;
    } catch (const ErroInicio& e) {
        saida << "Falhou: " << UmaLinha(e.texto) << '\n' << std::flush;
    } catch (const std::exception& e) {
        saida << "Falhou: " << UmaLinha(TextoDoErro(e)) << '\n' << std::flush;
    }
    // Reached only from the two handlers, since each path through the try returns by itself.
    return 1;
}

int ComandoTestarAlertas(std::ostream& saida) {
    std::vector<std::string> avisos;
    AjustesAlertas a;
    try {
        // Settings that cannot be read end the check here, before any channel is tried.
        a = AjustesAlertasDoAmbiente(avisos, true);
    } catch (const std::exception& e) {
        saida << "Falhou: " << UmaLinha(e.what()) << '\n' << std::flush;
        return 1;
    }
    for (const std::string& aviso : avisos) saida << "Alertas: " << aviso << '\n';
    const DataHora agora = RelogioSistema().Agora();
    const MensagemAlerta m = ComporAlertaDeTeste(InstalacaoDestaMaquina(), agora);
    saida << "Mensagem de teste: " << m.assunto << '\n' << std::flush;
    // emVigor counts the channels tried and falhas the steps that did not end as Certo. An Aviso
    // therefore counts as a failure too: with three channels in force and one mail recipient
    // refused, falhas is 1 and the command returns 1.
    int emVigor = 0, falhas = 0;
    const auto dizer = [&](const PassoTeste& p) {
        if (p.estado != Estado::Certo) ++falhas;
        saida << LinhaPasso(p) << '\n' << std::flush;
    };
    const Interromper nenhum;

    if (a.Email()) {
        ++emVigor;
        std::string destinos;
        for (const std::string& p : a.para) destinos += (destinos.empty() ? "" : ", ") + p;
        const std::string canal = "e-mail para " + destinos + " pelo " + EnderecoVisivel(a.smtp);
        // Started before the message is built, so the time shown covers composing as well as
        // sending.
        const Cronometro::time_point t = Cronometro::now();
        try {
            const std::vector<std::string> recusados =
                EnviarEmail(a, MontarEmail(a, m.assunto, m.corpo, agora), nenhum);
            std::string recusa;
            for (const std::string& x : recusados) recusa += (recusa.empty() ? "" : "; ") + x;
            // Refused recipients come back as a list rather than as an exception, so the step is
            // an Aviso that names them; an exception from the sending makes it Falhou.
            dizer(Passo(canal + (recusados.empty() ? ": aceito pelo servidor" : ": recusados pelo servidor: " + recusa),
                        recusados.empty() ? Estado::Certo : Estado::Aviso, t));
        } catch (const ErroEnvio& e) {
            dizer(Passo(canal + ": " + e.what(), Estado::Falhou, t));
        }
    } else {
        // A channel that is off gets a line without a time and is not counted in emVigor. The
        // missing server is named first, so with both settings empty only REVORAR_ALERTA_SMTP is
        // mentioned.
        saida << "  -                 e-mail: desligado ("
              << (a.smtp.empty() ? "REVORAR_ALERTA_SMTP não configurado" : "REVORAR_ALERTA_PARA vazio") << ")\n";
    }
    // Shared by the webhook and the heartbeat. Whatever code enviar returns is reported as Certo,
    // so a failure has to arrive as ErroEnvio. The address is printed only through
    // EnderecoVisivel.
    const auto http = [&](const char* nome, const std::string& url, const std::function<long()>& enviar) {
        ++emVigor;
        const std::string canal = std::string(nome) + " " + EnderecoVisivel(url);
        const Cronometro::time_point t = Cronometro::now();
        try {
            const long codigo = enviar();
            dizer(Passo(canal + ": respondeu HTTP " + std::to_string(codigo), Estado::Certo, t));
        } catch (const ErroEnvio& e) {
            dizer(Passo(canal + ": " + e.what(), Estado::Falhou, t));
        }
    };
    if (a.Webhook()) http("webhook", a.webhook, [&] { return EnviarWebhook(a, m.json, nenhum); });
    else saida << "  -                 webhook: desligado (REVORAR_ALERTA_WEBHOOK não configurado)\n";
    if (!a.pulso.empty()) http("pulso", a.pulso, [&] { return EnviarPulso(a, false, nenhum); });
    else saida << "  -                 pulso: desligado (REVORAR_PULSO_URL não configurado)\n";

    // Must come before the test of falhas: with nothing tried that counter is also 0, and the
    // command would report success.
    if (emVigor == 0) {
        saida << "Falhou: nenhum canal de alerta está configurado (REVORAR_ALERTA_SMTP e REVORAR_ALERTA_PARA, "
                 "REVORAR_ALERTA_WEBHOOK ou REVORAR_PULSO_URL).\n"
              << std::flush;
        return 1;
    }
    if (falhas > 0) {
        saida << "Falhou: " << falhas << " de " << Quantidade(emVigor, "canal", "canais")
              << (falhas == 1 ? " não respondeu" : " não responderam") << " como devia.\n"
              << std::flush;
        return 1;
    }
    saida << (emVigor == 1 ? "O canal em vigor respondeu.\n" : "Todos os canais em vigor responderam.\n") << std::flush;
    return 0;
}

}  // namespace revorar
