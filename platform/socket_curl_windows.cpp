// The socket a curl handle keeps, on Windows (Winsock).
#include <winsock2.h>

#include "platform/sessao_curl.h"

namespace revorar {

void DerrubarConexaoCurl(CURL* sessao) {
    curl_socket_t s = CURL_SOCKET_BAD;
    // The socket stays curl's: it is shut down, never closed here.
    if (curl_easy_getinfo(sessao, CURLINFO_ACTIVESOCKET, &s) == CURLE_OK && s != CURL_SOCKET_BAD)
        ::shutdown(s, SD_BOTH);
}

bool ConexaoCurlAberta(CURL* sessao) {
    curl_socket_t s = CURL_SOCKET_BAD;
    if (curl_easy_getinfo(sessao, CURLINFO_ACTIVESOCKET, &s) != CURLE_OK || s == CURL_SOCKET_BAD) return false;
    WSAPOLLFD p{s, POLLRDNORM, 0};
    return ::WSAPoll(&p, 1, 0) == 0;
}

}  // namespace revorar
