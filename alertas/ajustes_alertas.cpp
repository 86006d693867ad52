/*
 * Turns the table of settings into one AjustesAlertas value. Numbers and plain texts are taken as
 * they come, each URL is checked on its own, and the e-mail fields are then checked against each
 * other, with the password last. A refused channel is switched off by leaving its address empty,
 * which is what Email() and Webhook() look at, and the reason is added to the caller's list. A
 * password file that cannot be read is treated differently: it ends the call with an exception.
 */
#include "alertas/ajustes_alertas.h"

#include "platform/ajustes.h"
#include "platform/arquivo_secreto.h"
#include "platform/erro.h"
#include "platform/texto.h"

namespace revorar {
namespace {

std::string Variavel(const char* nome) { return Aparar(TextoAjuste(nome)); }

// A number refused by the table is said once, with the others, at the
// program's start; here it takes the table's default.
int Numero(const char* nome) { return static_cast<int>(NumeroAjuste(nome)); }

// An http(s) URL for the webhook or the heartbeat; empty when refused.
std::string UrlHttp(const char* nome, std::vector<std::string>& avisos) {
    const std::string url = Variavel(nome);
    if (url.empty()) return url;
    const auto p = LerUrl(url);
    if (!p || (p->esquema != "https" && p->esquema != "http")) {
        avisos.push_back(std::string(nome) + " recusado: não é um endereço https://");
        return {};
    }
    if (p->esquema == "http" && !HostLocal(url)) {
        avisos.push_back(
            std::string(nome) +
            " recusado: http:// sem TLS só é aceito para o endereço local (127.0.0.0/8, ::1 ou localhost)");
        return {};
    }
    return url;
}

}  // namespace

AjustesAlertas AjustesAlertasDoAmbiente(std::vector<std::string>& avisos, bool lerSenha) {
    AjustesAlertas a;
    a.falhas = Numero("REVORAR_ALERTA_FALHAS");
    a.lembreteH = Numero("REVORAR_ALERTA_LEMBRETE_H");
    a.atrasoMin = Numero("REVORAR_ALERTA_ATRASO_MIN");
    a.historicoDias = Numero("REVORAR_HISTORICO_DIAS");
    a.limiteBancoS = Numero("REVORAR_BANCO_LIMITE_S");
    a.intervaloMs = Numero("REVORAR_INTERVALO_MS");
    a.ca = Variavel("REVORAR_ALERTA_CA");
    a.webhook = UrlHttp("REVORAR_ALERTA_WEBHOOK", avisos);
    a.pulso = UrlHttp("REVORAR_PULSO_URL", avisos);

    a.smtp = Variavel("REVORAR_ALERTA_SMTP");
    if (!a.smtp.empty()) {
        const auto p = LerUrl(a.smtp);
        if (!p || (p->esquema != "smtps" && p->esquema != "smtp")) {
            avisos.push_back("REVORAR_ALERTA_SMTP recusado: use smtps://servidor ou smtp://servidor (com STARTTLS)");
            a.smtp.clear();
        } else {
            a.exigirStartTls = p->esquema == "smtp" && !HostLocal(a.smtp);
        }
    }
    a.usuario = Variavel("REVORAR_ALERTA_USUARIO");
    a.de = Variavel("REVORAR_ALERTA_DE");
    const std::string para = Variavel("REVORAR_ALERTA_PARA");
    // For "a@x, ,b@y" the passes cut [0,3), [4,5) and [6,9): the blank middle part is dropped, and
    // inicio becomes 10, past the size of 9, which ends the loop.
    for (size_t inicio = 0; inicio <= para.size();) {
        size_t fim = para.find(',', inicio);
        if (fim == std::string::npos) fim = para.size();
        const std::string endereco = Aparar(std::string_view(para).substr(inicio, fim - inicio));
        if (!endereco.empty()) a.para.push_back(endereco);
        inicio = fim + 1;
    }
    if (!a.smtp.empty() && a.para.empty())
        avisos.push_back("REVORAR_ALERTA_SMTP sem REVORAR_ALERTA_PARA: nenhum e-mail será enviado");
    // Must stay ahead of the line-break check below, so that a sender borrowed from the user name
    // is checked as well.
    if (!a.smtp.empty() && a.de.empty())
        a.de = a.usuario.find('@') != std::string::npos ? a.usuario : "velmora-revorar@localhost";
    // Text that reaches an SMTP command must not carry a line break.
    for (const std::string* s : {&a.de, &a.usuario})
        if (s->find_first_of("\r\n") != std::string::npos) {
            avisos.push_back("REVORAR_ALERTA_DE ou REVORAR_ALERTA_USUARIO recusado: quebra de linha");
            a.smtp.clear();
        }
    // Angle brackets are refused because SMTP wraps the address in them. One bad recipient turns
    // off e-mail for the whole list.
    for (const std::string& p : a.para)
        if (p.find_first_of("\r\n<>") != std::string::npos) {
            avisos.push_back("REVORAR_ALERTA_PARA recusado: endereço inválido");
            a.smtp.clear();
        }

    if (!lerSenha) return a;
    if (const auto arquivo = LocalizarArquivoSenha(kVarArquivoSenhaAlerta, kCredencialSenhaAlerta)) {
        try {
            a.senha = LerPrimeiraLinhaSecreta(arquivo->caminho);
        } catch (const Erro& e) {
            // Thrown again to name the path and where it was configured, which the inner message
            // may lack.
            throw Erro("A senha dos alertas por e-mail não pôde ser lida do arquivo " + arquivo->caminho + " (" +
                       arquivo->origem + "): " + e.what() + ".");
        }
    }
    return a;
}

}  // namespace revorar
