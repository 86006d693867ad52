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

}  // namespace revorar
