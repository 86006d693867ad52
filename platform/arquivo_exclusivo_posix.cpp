/*
 * Reports a file's size in bytes while holding an exclusive lock on it, with a Descritor closing
 * the file on the return and on the throws.
 */
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "platform/arquivo_exclusivo.h"
#include "platform/descritor.h"
#include "platform/erro.h"
#include "platform/texto.h"

namespace revorar {

int64_t TamanhoArquivoExclusivo(const std::string& caminho) {
    // Closing the descriptor releases the lock too.
    const Descritor fd(::open(caminho.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd) throw Erro("Não foi possível abrir o arquivo " + caminho + DetalheSistema(errno));
    // A shared or exclusive flock taken through another open of the file conflicts with this one;
    // LOCK_NB makes that an immediate EWOULDBLOCK.
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
        const int erro = errno;
        if (erro == EWOULDBLOCK) throw Erro("O arquivo " + caminho + " está sendo usado por outro programa");
        throw Erro("Não foi possível abrir o arquivo " + caminho + DetalheSistema(erro));
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0)
        throw Erro("Não foi possível ler o tamanho do arquivo " + caminho + DetalheSistema(errno));
    return static_cast<int64_t>(st.st_size);
}

}  // namespace revorar
