#include "platform/instancia_unica.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace revorar {

InstanciaUnica::InstanciaUnica(const std::string& titulo) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::string pasta;
    if (runtime && *runtime) {
        pasta = runtime;
    } else {
        pasta = "/tmp/revorar-" + std::to_string(getuid());  // one lock per user
        ::mkdir(pasta.c_str(), 0700);
    }
    arquivo_ = pasta + "/" + titulo + ".lock";
    fd_ = ::open(arquivo_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // Only another holder of the lock means another copy; a lock file that
    // cannot be made at all must not keep the monitor from running.
    if (fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        outra_ = errno == EWOULDBLOCK;
        ::close(fd_);
        fd_ = -1;
    }
}

InstanciaUnica::~InstanciaUnica() {
    if (fd_ >= 0) ::close(fd_);  // the lock goes with the descriptor
}

}  // namespace revorar
