/*
 * Opens a listening socket on a loopback port, then lets a background thread accept connections
 * and hold them open without reading or writing. The socket is complete before the thread starts.
 * The destructor raises a flag, joins the thread and only then closes the descriptors, because
 * until the join the thread still uses them and may add to the list.
 */
#include "ouvinte_mudo.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace revorar::teste {

OuvinteMudo::OuvinteMudo() {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The port stays 0, so bind picks a free one and getsockname reads back which.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd_, 16) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &n) != 0)
        throw std::runtime_error("não foi possível abrir o ouvinte mudo");
    porta_ = ntohs(a.sin_port);
    // Accepts (and keeps) every connection, so the peer never sees a refusal.
    thread_ = std::thread([this] {
        while (!fim_) {
            pollfd p{fd_, POLLIN, 0};
            // The 100 ms timeout brings the loop back to fim_ when nobody connects, which keeps
            // the destructor's join short.
            if (::poll(&p, 1, 100) <= 0) continue;
            const int c = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
            if (c < 0) continue;
            clientes_.push_back(c);
            ++aceitas_;
        }
    });
}

OuvinteMudo::~OuvinteMudo() {
    fim_ = true;
    thread_.join();
    for (int c : clientes_) ::close(c);
    ::close(fd_);
}

bool OuvinteMudo::EsperarConexao(double segundos) const {
    const auto fim = std::chrono::steady_clock::now() + std::chrono::duration<double>(segundos);
    while (aceitas_ == 0 && std::chrono::steady_clock::now() < fim)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return aceitas_ > 0;
}

}  // namespace revorar::teste
