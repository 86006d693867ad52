/*
 * Settles on a runtime folder and holds an flock on a file in it, by which a second copy using the
 * same folder and title finds out that one is running. Once DefinirPastaExecucao has put the
 * private folder in XDG_RUNTIME_DIR, PastaExecucao returns that value at once and its checks do
 * not run again. The lock lasts as long as the descriptor the object keeps.
 */
#include "platform/instancia_unica.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/registro.h"

namespace revorar {

namespace {

std::string Variavel(const char* nome) {
    const char* valor = std::getenv(nome);
    return valor ? valor : "";
}

}  // namespace

std::string PastaExecucao(std::string* motivo) {
    const std::string runtime = Variavel("XDG_RUNTIME_DIR");
    if (!runtime.empty()) return runtime;
    const std::string tmp = Variavel("TMPDIR");
    const std::string pasta = (tmp.empty() ? "/tmp" : tmp) + "/revorar-" + std::to_string(::geteuid());
    std::string porque;
    // An existing folder is no error for mkdir, so the checks after it decide. lstat does not
    // follow links, so a link under that name is refused as not being a folder.
    struct stat st {};
    // NOLINTNEXTLINE(bugprone-branch-clone): each failing call leaves its own errno
    if (::mkdir(pasta.c_str(), 0700) != 0 && errno != EEXIST) porque = std::strerror(errno);
    else if (::lstat(pasta.c_str(), &st) != 0) porque = std::strerror(errno);
    else if (!S_ISDIR(st.st_mode)) porque = "não é uma pasta";
    else if (st.st_uid != ::geteuid()) porque = "pertence a outro usuário (uid " + std::to_string(st.st_uid) + ")";
    else if ((st.st_mode & 07777) != 0700 && ::chmod(pasta.c_str(), 0700) != 0) porque = std::strerror(errno);
    if (porque.empty()) return pasta;
    if (motivo) *motivo = "a pasta " + pasta + " não pôde ser usada: " + porque;
    return "";
}

void DefinirPastaExecucao() {
    if (!Variavel("XDG_RUNTIME_DIR").empty()) return;
    std::string motivo;
    const std::string pasta = PastaExecucao(&motivo);
    if (pasta.empty()) Registrar("Sem pasta de execução (XDG_RUNTIME_DIR): " + motivo);
    else ::setenv("XDG_RUNTIME_DIR", pasta.c_str(), 1);
}

InstanciaUnica::InstanciaUnica(const std::string& titulo) {
    const std::string pasta = PastaExecucao();
    // Only another holder of the lock means another copy; a lock file that
    // cannot be made at all must not keep the monitor from running.
    if (pasta.empty()) return;
    arquivo_ = pasta + "/" + titulo + ".lock";
    Descritor fd(::open(arquivo_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    // LOCK_NB makes a held lock fail at once with EWOULDBLOCK instead of waiting for the other
    // copy to end.
    if (fd && ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
        outra_ = errno == EWOULDBLOCK;
        return;
    }
    // Without the move the local descriptor would close here and drop the lock.
    fd_ = std::move(fd);
}

}  // namespace revorar
