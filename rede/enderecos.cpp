/*
 * Takes a URL apart with curl's URL parser and answers two questions from the parts. LerUrl does
 * the parsing; HostLocal and EnderecoVisivel both go through it, and each has its own answer,
 * false or a fixed text, when it returns nothing.
 */
#include "rede/enderecos.h"

#include <curl/curl.h>

#include "platform/maquina.h"
#include "platform/sessao_curl.h"
#include "platform/texto.h"

namespace revorar {

std::optional<PartesUrl> LerUrl(const std::string& url) {
    IniciarCurl();
    UrlCurl u(curl_url());
    if (!u || curl_url_set(u.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) return std::nullopt;
    PartesUrl p;
    auto ler = [&](CURLUPart parte, std::string& destino, unsigned flags) {
        // curl allocates the text it hands back, so it is copied and then freed. A part the URL
        // lacks leaves destino empty.
        char* texto = nullptr;
        if (curl_url_get(u.get(), parte, &texto, flags) == CURLUE_OK && texto) destino = texto;
        curl_free(texto);
    };
    ler(CURLUPART_SCHEME, p.esquema, 0);
    ler(CURLUPART_HOST, p.host, 0);
    // With this flag an https URL that names no port yields 443.
    ler(CURLUPART_PORT, p.porta, CURLU_DEFAULT_PORT);
    if (p.host.empty()) return std::nullopt;
    return p;
}

bool HostLocal(const std::string& url) {
    const auto p = LerUrl(url);
    if (!p) return false;
    std::string h = p->host;
    if (IguaisSemCaixa(h, "localhost")) return true;
    // The address itself, as curl parsed it (it writes 127.1 and 0x7f.0.0.1
    // as 127.0.0.1): a name that merely starts with "127." is no address.
    return EnderecoDeLoopback(h);
}

std::string EnderecoVisivel(const std::string& url) {
    const auto p = LerUrl(url);
    if (!p) return "(endereço inválido)";
    return p->esquema + "://" + p->host + (p->porta.empty() ? "" : ":" + p->porta);
}

}  // namespace revorar
