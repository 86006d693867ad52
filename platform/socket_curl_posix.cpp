// The socket a curl handle keeps, on POSIX.
#include <poll.h>
#include <sys/socket.h>

#include "platform/sessao_curl.h"

namespace revorar {

void DerrubarConexaoCurl(CURL* sessao) {
    curl_socket_t s = CURL_SOCKET_BAD;
    // The socket stays curl's: it is shut down, never closed here.
    if (curl_easy_getinfo(sessao, CURLINFO_ACTIVESOCKET, &s) == CURLE_OK && s != CURL_SOCKET_BAD)
        ::shutdown(s, SHUT_RDWR);
}

bool ConexaoCurlAberta(CURL* sessao) {
    curl_socket_t s = CURL_SOCKET_BAD;
    if (curl_easy_getinfo(sessao, CURLINFO_ACTIVESOCKET, &s) != CURLE_OK || s == CURL_SOCKET_BAD) return false;
    pollfd p{s, POLLIN, 0};
    return ::poll(&p, 1, 0) == 0;
}

}  // namespace revorar
