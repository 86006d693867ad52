/*
 * Words the settings in force as Portuguese lines that all begin with "Em vigor:". It only builds
 * strings; writing them to the log is the caller's part, as AjustesEntregaDoInicio does with
 * LinhaEntregaEmVigor. The alert and e-mail settings come in as parameters, while those of the
 * database, of trust and of the update are read during the call. Both public functions share
 * Servidor and Confianca, so a relay or a trust file reads the same in either. Passwords reach the
 * helpers only as a yes or no.
 */
#include "app/monitor/ajustes_em_vigor.h"

#include "db/caminho_banco.h"
#include "entrega/identidade_servidor.h"
#include "historico/banco_historico.h"
#include "platform/ajustes.h"
#include "platform/registro.h"
#include "platform/texto.h"
#include "update/baixar_atualizador.h"

namespace revorar {
namespace {

// The separator goes in only once r has text, so an empty list gives "" and a single item stands
// bare.
std::string Juntar(const std::vector<std::string>& itens) {
    std::string r;
    for (const std::string& i : itens) r += (r.empty() ? "" : ", ") + i;
    return r;
}

// 60000 as "60 s", 200 as "200 ms".
std::string Milissegundos(long ms) {
    // Seconds are used only when they are exact, so nothing is rounded: 1500 stays "1500 ms".
    return ms % 1000 == 0 ? std::to_string(ms / 1000) + " s" : std::to_string(ms) + " ms";
}

// A relay by its address, how it is secured and whose login, never the password.
std::string Servidor(const std::string& url, bool exigirStartTls, const std::string& usuario, bool comSenha) {
    // The scheme is tested first, so exigirStartTls has no say for smtps. The last wording rests
    // on that flag alone; the address itself is not examined here.
    std::string r = EnderecoVisivel(url);
    if (url.starts_with("smtps")) r += " (TLS desde o início)";
    else if (exigirStartTls) r += " (STARTTLS exigido)";
    else r += " (endereço local: STARTTLS quando o servidor oferece)";
    // Without a user the password is not mentioned, even if there is one.
    if (usuario.empty()) return r + ", sem usuário";
    return r + ", usuário " + usuario + (comSenha ? ", com senha" : ", sem senha");
}

std::string Email(const AjustesAlertas& a) {
    // Only the first reason is told: with neither relay nor recipients the line names
    // REVORAR_ALERTA_SMTP, and the missing recipients show once that is set.
    if (a.smtp.empty()) return "desligados (REVORAR_ALERTA_SMTP não configurado)";
    if (a.para.empty()) return "desligados (REVORAR_ALERTA_PARA vazio)";
    return Servidor(a.smtp, a.exigirStartTls, a.usuario, !a.senha.empty()) + ", de " + a.de + ", para " +
           Juntar(a.para);
}

std::string Confianca(const std::string& arquivo) { return arquivo.empty() ? "as autoridades do sistema" : arquivo; }

}  // namespace

// Each group adds its line whether it is on or off, so a channel that is off is stated with its
// reason and not left out.
std::vector<std::string> LinhasAjustesEmVigor(const AjustesAlertas& a) {
    std::vector<std::string> linhas;
    linhas.push_back("Em vigor: alertas por e-mail: " + Email(a));
    linhas.push_back("Em vigor: alertas por webhook: " + (a.Webhook()
                                                              ? EnderecoVisivel(a.webhook)
                                                              : "desligados (REVORAR_ALERTA_WEBHOOK não configurado)"));
    linhas.push_back("Em vigor: pulso: " + (a.pulso.empty() ? "desligado (REVORAR_PULSO_URL não configurado)"
                                                            : EnderecoVisivel(a.pulso) + ", depois de cada passagem"));
    // The three thresholds are alternatives, each in its own unit: passes, minutes, seconds; the
    // reminder is in hours.
    linhas.push_back("Em vigor: alertas depois de " + Quantidade(a.falhas, "passagem seguida", "passagens seguidas") +
                     " com falha, de " + std::to_string(a.atrasoMin) + " min de atraso ou de " +
                     std::to_string(a.limiteBancoS) + " s sem resposta do banco; lembrete a cada " +
                     std::to_string(a.lembreteH) + " h");
    linhas.push_back("Em vigor: histórico em " + CaminhoHistorico() + ", " +
                     Quantidade(a.historicoDias, "dia guardado", "dias guardados") +
                     " (e sempre as 100 tentativas mais novas de cada relatório); registro em " +
                     CaminhoArquivoRegistro());
    // limiteRespostaS is the field Monitor::VigiarBanco compares before it notes a silent
    // database. The alert line above prints limiteBancoS, a separate value, so the two numbers may
    // differ.
    const AjustesBanco banco = AjustesBancoDoAmbiente();
    linhas.push_back("Em vigor: intervalos: uma passagem a cada " + Milissegundos(a.intervaloMs) +
                     "; banco: " + std::to_string(banco.tempoConexaoS) + " s para conectar, " +
                     std::to_string(banco.limiteRespostaS) + " s até avisar que não responde");
    // FTPS and the alerts go through Confianca, where an empty path means the system's
    // authorities. SFTP trusts a file of known hosts instead, so its path is printed as it is.
    linhas.push_back("Em vigor: confiança: FTPS: " + Confianca(ArquivoAutoridadesFtp()) +
                     "; SFTP: " + ArquivoHostsConhecidos() + "; alertas e pulso: " + Confianca(a.ca));
    const std::string atualizacao = TextoAjuste(kVarEnderecoAtualizacao);
    const std::string signatario = TextoAjuste(kVarSignatario);
    // Three outcomes: no address means no download; an address without a signer means that every
    // download is refused; with both, the signer is quoted.
    linhas.push_back("Em vigor: atualização: " +
                     (atualizacao.empty() ? std::string("nenhum download (REVORAR_UPDATE_URL não configurado)")
                                          : EnderecoVisivel(atualizacao) + ", assinada por " +
                                                (signatario.empty() ? "(REVORAR_UPDATE_SIGNER não configurado: "
                                                                      "todo download é recusado)"
                                                                    : "\"" + signatario + "\"")));
    return linhas;
}

std::string LinhaEntregaEmVigor(const AjustesEmail& e) {
    std::string r = "Em vigor: entregas por e-mail (mailto:): ";
    // desligado holds the reason and is tested first, so it is shown even when no server is
    // configured either.
    if (!e.desligado.empty()) return r + "desligadas (" + e.desligado + ")";
    if (!e.Configurado()) return r + "sem servidor (REVORAR_ENTREGA_SMTP não configurado)";
    // The shift divides by 1048576 and drops the rest: 26214400 bytes show as 25, 1572864 as 1,
    // and a limit under 1048576 as 0.
    return r + Servidor(e.conta.url, e.conta.exigirStartTls, e.conta.usuario, !e.conta.senha.empty()) + ", de " + e.de +
           ", até " + std::to_string(e.limiteBytes >> 20) + " MB por planilha; confiança: " + Confianca(e.conta.ca);
}

}  // namespace revorar
