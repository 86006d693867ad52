#include "platform/sessao_curl.h"

namespace revorar {

// OpenSSL's folder is curl's default: only taking it away is asked for.
void UsarLojaDoSistema(CURL* sessao, bool usar) {
    if (!usar) curl_easy_setopt(sessao, CURLOPT_CAPATH, nullptr);
}

}  // namespace revorar
