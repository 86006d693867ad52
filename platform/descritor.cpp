/*
 * Closes descriptors and writes whole buffers to them. The destructor and the move assignment both
 * go through Fechar, which leaves its owner empty, so a later call finds nothing to close.
 */
#include "platform/descritor.h"

#include <unistd.h>

#include <cerrno>

namespace revorar {

Descritor::~Descritor() {
    // A caller may still read errno of what failed before the owner went.
    const int erro = errno;
    Fechar();
    errno = erro;
}

Descritor& Descritor::operator=(Descritor&& outro) noexcept {
    if (this != &outro) {
        Fechar();
        fd_ = outro.Soltar();
    }
    return *this;
}

int Descritor::Fechar() {
    if (fd_ < 0) return 0;
    // The field is emptied before close runs, so a failed close is never repeated on a number the
    // system may have given out again.
    return ::close(std::exchange(fd_, -1));
}

int GravarTudo(int fd, const void* dados, size_t n) {
    const auto* p = static_cast<const unsigned char*>(dados);
    while (n > 0) {
        const ssize_t k = ::write(fd, p, n);
        if (k < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (k == 0) return ENOSPC;
        p += k;
        n -= static_cast<size_t>(k);
    }
    return 0;
}

}  // namespace revorar
