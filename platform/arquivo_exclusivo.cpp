/*
 * Opens a file read-only, takes an exclusive lock without waiting and returns the size in bytes,
 * throwing Erro when one of these steps fails.
 */
#include "arquivo_exclusivo.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "erro.h"

namespace revorar {

int64_t TamanhoArquivoExclusivo(const std::string& caminho) {
    const int fd = ::open(caminho.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw Erro("Não foi possível abrir o arquivo " + caminho + ": " + std::strerror(errno));
    // LOCK_NB fails at once with EWOULDBLOCK when the lock is held elsewhere, instead of waiting
    // for it.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved before close, which may change errno.
        const int erro = errno;
        ::close(fd);
        if (erro == EWOULDBLOCK) throw Erro("O arquivo " + caminho + " está sendo usado por outro programa");
        throw Erro("Não foi possível abrir o arquivo " + caminho + ": " + std::strerror(erro));
    }
    struct stat st {};
    const int r = ::fstat(fd, &st);
    const int erro = errno;
    ::close(fd);  // releases the lock too
    if (r != 0) throw Erro("Não foi possível ler o tamanho do arquivo " + caminho + ": " + std::strerror(erro));
    return static_cast<int64_t>(st.st_size);
}

}  // namespace revorar
