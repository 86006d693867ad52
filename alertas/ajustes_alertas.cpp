#include "alertas/ajustes_alertas.h"

#include <cstdlib>

#include "platform/arquivo_secreto.h"
#include "platform/erro.h"
#include "platform/texto.h"

namespace revorar {
namespace {

std::string Variavel(const char* nome) {
    const char* v = std::getenv(nome);
    return v ? Aparar(v) : std::string();
}

int Numero(const char* nome, int padrao, int minimo, std::vector<std::string>& avisos) {
    const std::string texto = Variavel(nome);
    if (texto.empty()) return padrao;
    char* fim = nullptr;
    const long v = std::strtol(texto.c_str(), &fim, 10);
    if (*fim != '\0' || v < minimo || v > 1000000) {
        avisos.push_back(std::string(nome) + " recusado ('" + texto + "' não é um número válido); usando " +
                         std::to_string(padrao));
        return padrao;
    }
    return static_cast<int>(v);
}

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
        avisos.push_back(std::string(nome) +
                         " recusado: http:// sem TLS só é aceito para o endereço local (127.0.0.1)");
        return {};
    }
    return url;
}

}  // namespace

AjustesAlertas AjustesAlertasDoAmbiente(std::vector<std::string>& avisos, bool lerSenha) {
    AjustesAlertas a;
    a.falhas = Numero("REVORAR_ALERTA_FALHAS", a.falhas, 1, avisos);
    a.lembreteH = Numero("REVORAR_ALERTA_LEMBRETE_H", a.lembreteH, 1, avisos);
    a.atrasoMin = Numero("REVORAR_ALERTA_ATRASO_MIN", a.atrasoMin, 1, avisos);
    a.historicoDias = Numero("REVORAR_HISTORICO_DIAS", a.historicoDias, 1, avisos);
    a.limiteBancoS = Numero("REVORAR_BANCO_LIMITE_S", a.limiteBancoS, 1, avisos);
    if (const char* ms = std::getenv("REVORAR_INTERVALO_MS"); ms && std::atoi(ms) > 0) a.intervaloMs = std::atoi(ms);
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
    for (size_t inicio = 0; inicio <= para.size();) {
        size_t fim = para.find(',', inicio);
        if (fim == std::string::npos) fim = para.size();
        const std::string endereco = Aparar(std::string_view(para).substr(inicio, fim - inicio));
        if (!endereco.empty()) a.para.push_back(endereco);
        inicio = fim + 1;
    }
    if (!a.smtp.empty() && a.para.empty())
        avisos.push_back("REVORAR_ALERTA_SMTP sem REVORAR_ALERTA_PARA: nenhum e-mail será enviado");
    if (!a.smtp.empty() && a.de.empty())
        a.de = a.usuario.find('@') != std::string::npos ? a.usuario : "velmora-revorar@localhost";
    // Text that reaches an SMTP command must not carry a line break.
    for (const std::string* s : {&a.de, &a.usuario})
        if (s->find_first_of("\r\n") != std::string::npos) {
            avisos.push_back("REVORAR_ALERTA_DE ou REVORAR_ALERTA_USUARIO recusado: quebra de linha");
            a.smtp.clear();
        }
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
            throw Erro("A senha dos alertas por e-mail não pôde ser lida do arquivo " + arquivo->caminho + " (" +
                       arquivo->origem + "): " + e.what() + ".");
        }
    }
    return a;
}

}  // namespace revorar
