/*
 * Makes one request on a handle from SessaoEnvio and turns the outcome into a status code or an
 * ErroEnvio. A transfer that fails goes through FalharEnvio; one that ends with a status outside
 * 2xx throws here, with Codigo() left at 0.
 */
#include "rede/http.h"

#include "rede/enderecos.h"
#include "rede/sessao_envio.h"

namespace revorar {

long EnviarHttp(const std::string& url, const std::string& ca, const std::string* json, const Interromper& parar,
                TemposEnvio tempos) {
    char erro[CURL_ERROR_SIZE] = {};
    Seguimento seguimento{parar};
    SessaoCurl c = SessaoEnvio(ca, "http,https", seguimento, tempos, erro);
    curl_easy_setopt(c.get(), CURLOPT_URL, url.c_str());
    ListaCurl cabecalhos;
    if (json) {
        Acrescentar(cabecalhos, "Content-Type: application/json; charset=utf-8");
        curl_easy_setopt(c.get(), CURLOPT_HTTPHEADER, cabecalhos.get());
        // Setting these fields is what makes the request a POST. curl keeps the pointer without
        // copying, so json must stay unchanged until the transfer ends.
        curl_easy_setopt(c.get(), CURLOPT_POSTFIELDS, json->c_str());
        curl_easy_setopt(c.get(), CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(json->size()));
    }
    const std::string servidor = EnderecoVisivel(url);
    const CURLcode rc = curl_easy_perform(c.get());
    if (rc != CURLE_OK) FalharEnvio(servidor, rc, erro, parar);
    long codigo = 0;
    curl_easy_getinfo(c.get(), CURLINFO_RESPONSE_CODE, &codigo);
    if (codigo < 200 || codigo >= 300)
        throw ErroEnvio(servidor + ": o servidor respondeu HTTP " + std::to_string(codigo));
    return codigo;
}

}  // namespace revorar
