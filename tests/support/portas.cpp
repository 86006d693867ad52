/*
 * Finds an unused loopback port by binding a socket to port 0, reading back the number and closing
 * the socket. The number is not reserved afterwards, so callers should use it soon.
 */
#include "portas.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace revorar::teste {
namespace {

// A socket bound to a port of 127.0.0.1 chosen by the system.
int Ligar(int& porta) {
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) throw std::runtime_error("socket falhou");
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &n) != 0) {
        ::close(s);
        throw std::runtime_error("bind falhou");
    }
    porta = ntohs(a.sin_port);
    // The caller owns the open socket and must close it.
    return s;
}

}  // namespace

int PortaLivre() {
    int porta = 0;
    ::close(Ligar(porta));
    return porta;
}

}  // namespace revorar::teste
