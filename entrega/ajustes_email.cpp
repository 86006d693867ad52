/*
 * Reads the e-mail settings into one structure. A refused relay, sender or user ends with an empty
 * relay URL, which is what Configurado() tests, and with the reason in desligado. The password
 * comes last, from a file, and is the one setting whose failure throws.
 */
#include "entrega/ajustes_email.h"

#include "entrega/endereco_email.h"
#include "platform/ajustes.h"
#include "platform/arquivo_secreto.h"
#include "platform/erro.h"
#include "platform/texto.h"
#include "rede/enderecos.h"

namespace revorar {
namespace {

std::string Variavel(const char* nome) { return Aparar(TextoAjuste(nome)); }

// The relay's URL, and whether it must turn to TLS; empty when refused.
std::string Relay(bool& exigirStartTls, std::vector<std::string>& avisos) {
    const std::string url = Variavel("REVORAR_ENTREGA_SMTP");
    if (url.empty()) return url;
    const auto p = LerUrl(url);
    if (!p || (p->esquema != "smtps" && p->esquema != "smtp")) {
        avisos.push_back("REVORAR_ENTREGA_SMTP recusado: use smtps://servidor ou smtp://servidor (com STARTTLS)");
        return {};
    }
    exigirStartTls = p->esquema == "smtp" && !HostLocal(url);
    return url;
}

}  // namespace

AjustesEmail AjustesEmailDoAmbiente(std::vector<std::string>& avisos) {
    AjustesEmail a;
    // A number the table refuses is said at the start with the others, and takes its default.
    a.limiteBytes = static_cast<int64_t>(NumeroAjuste("REVORAR_ENTREGA_EMAIL_LIMITE_MB")) << 20;
    a.conta.url = Relay(a.conta.exigirStartTls, avisos);
    a.conta.ca = Variavel("REVORAR_ENTREGA_CA");
    a.conta.usuario = Variavel("REVORAR_ENTREGA_USUARIO");
    a.de = Variavel("REVORAR_ENTREGA_DE");
    // Recorded before the fallback below fills a.de, so CanalEmail can tell a sender the settings
    // name from a derived one.
    a.deDefinido = !a.de.empty();
    if (a.de.empty()) a.de = EnderecoEmailValido(a.conta.usuario) ? a.conta.usuario : "velmora-revorar@localhost";
    // Asks the variable again, because conta.url is empty both when unset and when refused; only
    // the second needs a reason.
    if (!Variavel("REVORAR_ENTREGA_SMTP").empty()) {
        // Both reach SMTP's commands: nothing but an address, no line break.
        if (a.conta.url.empty()) a.desligado = "REVORAR_ENTREGA_SMTP foi recusado";
        else if (!EnderecoEmailValido(a.de)) a.desligado = "REVORAR_ENTREGA_DE não é um endereço de e-mail";
        else if (TemCaractereControle(a.conta.usuario))
            a.desligado = "REVORAR_ENTREGA_USUARIO tem um caractere de controle";
        // Relay already added its own line for a refused URL, so only the other two reasons are
        // reported here.
        if (!a.conta.url.empty() && !a.desligado.empty())
            avisos.push_back(a.desligado + "; as entregas por e-mail ficam desligadas");
        if (!a.desligado.empty()) a.conta.url.clear();
    }
    // Does not depend on the relay, so an unusable password file throws even when the relay is
    // unset or refused.
    if (const auto arquivo = LocalizarArquivoSenha(kVarArquivoSenhaEntrega, kCredencialSenhaEntrega)) {
        try {
            a.conta.senha = LerPrimeiraLinhaSecreta(arquivo->caminho);
        } catch (const Erro& e) {
            throw Erro("A senha das entregas por e-mail não pôde ser lida do arquivo " + arquivo->caminho + " (" +
                       arquivo->origem + "): " + e.what() + ".");
        }
    }
    return a;
}

}  // namespace revorar
