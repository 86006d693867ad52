#include "platform/sessao_curl.h"

#include <mutex>

namespace revorar {

bool Acrescentar(ListaCurl& lista, const char* texto) {
    curl_slist* nova = curl_slist_append(lista.get(), texto);
    if (!nova) return false;
    // `nova` is the same list, one item longer: the owner takes the head
    // without freeing what it held.
    static_cast<void>(lista.release());
    lista.reset(nova);
    return true;
}

void IniciarCurl() {
    static std::once_flag feito;
    std::call_once(feito, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

SessaoCurl NovaSessaoCurl(const OpcoesCurl& opcoes, char* erro) {
    IniciarCurl();
    SessaoCurl sessao(curl_easy_init());
    if (!sessao) return sessao;
    CURL* c = sessao.get();
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, erro);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, opcoes.protocolos);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    UsarLojaDoSistema(c, true);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, opcoes.conexaoMs);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, opcoes.velocidadeMinima);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, opcoes.tempoVelocidadeS);
    return sessao;
}

}  // namespace revorar
