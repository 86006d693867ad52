/*
 * Asks the system for the host name and tests addresses by parsing them, so text that is not
 * numeric fails.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <unistd.h>

#include "platform/maquina.h"

namespace revorar {

std::string NomeDaMaquina() {
    // One zeroed byte is kept from gethostname, so a cut name still ends.
    char nome[256] = {};
    if (::gethostname(nome, sizeof nome - 1) != 0) return {};
    return nome;
}

bool EnderecoDeLoopback(const std::string& h) {
    if (h.size() > 2 && h.front() == '[' && h.back() == ']') {
        in6_addr v6{};
        return ::inet_pton(AF_INET6, h.substr(1, h.size() - 2).c_str(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
    }
    in_addr v4{};
    return ::inet_pton(AF_INET, h.c_str(), &v4) == 1 && (ntohl(v4.s_addr) >> 24) == 127;
}

}  // namespace revorar
