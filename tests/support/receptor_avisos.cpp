/*
 * Collects datagrams from a Unix socket on a background thread and answers questions about them
 * while more keep coming. The constructor binds the socket before it starts the thread, so a
 * sender can use Caminho() as soon as the object exists. The thread appends to avisos_ under
 * trava_; readers take a copy through Avisos() and split its text into lines outside the lock.
 */
#include "receptor_avisos.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <sstream>
#include <stdexcept>

namespace revorar::teste {
namespace {

std::vector<std::string> LinhasDe(const std::string& texto) {
    std::vector<std::string> r;
    std::istringstream in(texto);
    for (std::string l; std::getline(in, l);)
        if (!l.empty()) r.push_back(l);
    return r;
}

}  // namespace

ReceptorAvisos::ReceptorAvisos() : caminho_(pasta_ / "notify") {
    fd_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_un endereco{};
    endereco.sun_family = AF_UNIX;
    // The path must leave room for its final zero byte: with a sun_path of 108 bytes, 107
    // characters fit and 108 are refused.
    if (fd_ < 0 || caminho_.size() >= sizeof endereco.sun_path) throw std::runtime_error("socket de avisos");
    std::memcpy(endereco.sun_path, caminho_.c_str(), caminho_.size() + 1);
    if (::bind(fd_, reinterpret_cast<const sockaddr*>(&endereco), sizeof endereco) != 0)
        throw std::runtime_error("bind do socket de avisos: " + std::string(std::strerror(errno)));
    thread_ = std::thread([this] {
        char buffer[4096];
        while (!fim_) {
            pollfd p{fd_, POLLIN, 0};
            // The 50 ms limit lets the loop look at fim_ again when nothing comes, so the
            // destructor's join() ends soon.
            if (::poll(&p, 1, 50) <= 0) continue;
            const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
            if (n <= 0) continue;
            std::lock_guard lock(trava_);
            avisos_.push_back({Relogio::now(), std::string(buffer, static_cast<size_t>(n))});
        }
    });
}

ReceptorAvisos::~ReceptorAvisos() {
    // The thread uses fd_, so it must end before the descriptor is closed.
    fim_ = true;
    thread_.join();
    ::close(fd_);
}

std::vector<ReceptorAvisos::Aviso> ReceptorAvisos::Avisos() const {
    std::lock_guard lock(trava_);
    return avisos_;
}

std::vector<std::string> ReceptorAvisos::Linhas(const std::string& prefixo) const {
    std::vector<std::string> r;
    for (const Aviso& a : Avisos())
        for (const std::string& l : LinhasDe(a.texto))
            if (l.starts_with(prefixo)) r.push_back(l);
    return r;
}

std::vector<ReceptorAvisos::Relogio::time_point> ReceptorAvisos::Vezes(const std::string& linha) const {
    std::vector<Relogio::time_point> r;
    for (const Aviso& a : Avisos())
        for (const std::string& l : LinhasDe(a.texto))
            if (l == linha) r.push_back(a.quando);
    return r;
}

bool ReceptorAvisos::Esperar(const std::string& prefixo, double segundos) const {
    const auto fim = Relogio::now() + std::chrono::duration<double>(segundos);
    while (Relogio::now() < fim) {
        // Looks at everything since the start, so a line that came before the call counts too.
        if (!Linhas(prefixo).empty()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

}  // namespace revorar::teste
