/*
 * Asks Windows for the DNS host name and tests addresses by parsing them, so text that is not
 * numeric fails.
 */
#include <winsock2.h>
#include <ws2tcpip.h>

#include "platform/maquina.h"
#include "platform/sistema_windows.h"

namespace revorar {

std::string NomeDaMaquina() {
    wchar_t nome[256];
    // Goes in as the buffer's size in characters and comes back as the name's length without the
    // terminator.
    DWORD n = 256;
    if (!::GetComputerNameExW(ComputerNameDnsHostname, nome, &n)) return {};
    return win::Utf8(nome, n);
}

bool EnderecoDeLoopback(const std::string& h) {
    if (h.size() > 2 && h.front() == '[' && h.back() == ']') {
        IN6_ADDR v6{};
        return ::inet_pton(AF_INET6, h.substr(1, h.size() - 2).c_str(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
    }
    IN_ADDR v4{};
    return ::inet_pton(AF_INET, h.c_str(), &v4) == 1 && (ntohl(v4.s_addr) >> 24) == 127;
}

}  // namespace revorar
