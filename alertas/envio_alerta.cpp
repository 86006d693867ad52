#include "alertas/envio_alerta.h"

#include "platform/sessao_curl.h"
#include "rede/http.h"
#include "rede/mensagem_email.h"
#include "rede/smtp.h"

namespace revorar {

std::string MontarEmail(const AjustesAlertas& a, const std::string& assunto, const std::string& corpo, DataHora agora) {
    return MontarMensagem({.de = a.de, .para = a.para, .assunto = assunto, .corpo = corpo, .anexo = {}, .data = agora});
}

std::vector<std::string> EnviarEmail(const AjustesAlertas& a, const std::string& mensagem, const Interromper& parar,
                                     TemposEnvio tempos) {
    // Off the loopback address smtp:// must turn to TLS or nothing is sent;
    // a local relay may speak plain SMTP, and TLS is still used when offered.
    const ContaSmtp conta{a.smtp, a.usuario, a.senha, a.ca, a.exigirStartTls};
    return EnviarEmail(conta, a.de, a.para, mensagem, parar, tempos);
}

long EnviarWebhook(const AjustesAlertas& a, const std::string& json, const Interromper& parar, TemposEnvio tempos) {
    return EnviarHttp(a.webhook, a.ca, &json, parar, tempos);
}

long EnviarPulso(const AjustesAlertas& a, bool falhou, const Interromper& parar, TemposEnvio tempos) {
    return EnviarHttp(falhou ? UrlFalha(a.pulso) : a.pulso, a.ca, nullptr, parar, tempos);
}

std::string UrlFalha(const std::string& url) {
    IniciarCurl();
    UrlCurl u(curl_url());
    char* caminho = nullptr;
    if (!u || curl_url_set(u.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK ||
        curl_url_get(u.get(), CURLUPART_PATH, &caminho, 0) != CURLUE_OK || !caminho)
        return url;  // the settings let no such URL through
    std::string novo = caminho;
    curl_free(caminho);
    // Into the path, the query kept: /ping/abc?rid=42 -> /ping/abc/fail?rid=42.
    while (!novo.empty() && novo.back() == '/') novo.pop_back();
    novo += "/fail";
    char* resultado = nullptr;
    if (curl_url_set(u.get(), CURLUPART_PATH, novo.c_str(), 0) != CURLUE_OK ||
        curl_url_get(u.get(), CURLUPART_URL, &resultado, 0) != CURLUE_OK || !resultado)
        return url;
    std::string r = resultado;
    curl_free(resultado);
    return r;
}

}  // namespace revorar
