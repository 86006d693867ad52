/*
 * Switches the Windows certificate store on or off for one curl session.
 */
#include "platform/sessao_curl.h"

namespace revorar {

void UsarLojaDoSistema(CURL* sessao, bool usar) {
    // The option is a bit mask set whole: bits set earlier are lost.
    curl_easy_setopt(sessao, CURLOPT_SSL_OPTIONS, usar ? static_cast<long>(CURLSSLOPT_NATIVE_CA) : 0L);
    curl_easy_setopt(sessao, CURLOPT_CAPATH, nullptr);
}

}  // namespace revorar
