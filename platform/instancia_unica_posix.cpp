#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/instancia_unica.h"
#include "platform/registro.h"
#include "platform/texto.h"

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
    struct stat st {};
    // NOLINTNEXTLINE(bugprone-branch-clone): each failing call leaves its own errno
    if (::mkdir(pasta.c_str(), 0700) != 0 && errno != EEXIST) porque = "não pôde ser criada" + DetalheSistema(errno);
    else if (::lstat(pasta.c_str(), &st) != 0) porque = "não pôde ser lida" + DetalheSistema(errno);
    else if (!S_ISDIR(st.st_mode)) porque = "não é uma pasta";
    else if (st.st_uid != ::geteuid()) porque = "pertence a outro usuário (uid " + std::to_string(st.st_uid) + ")";
    else if ((st.st_mode & 07777) != 0700 && ::chmod(pasta.c_str(), 0700) != 0)
        porque = "não pôde ficar privada (0700)" + DetalheSistema(errno);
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

InstanciaUnica::InstanciaUnica(const std::string& titulo, const std::string& pastaInstalacao) {
    const std::string pasta = PastaExecucao();
    // Only another holder of the lock means another copy; a lock file that
    // cannot be made at all must not keep the monitor from running.
    if (!pasta.empty()) {
        arquivo_ = pasta + "/" + titulo + ".lock";
        Descritor fd(::open(arquivo_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
        if (fd && ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
            outra_ = errno == EWOULDBLOCK;
            return;
        }
        fd_ = std::move(fd);
    }
    if (!pastaInstalacao.empty()) TravarInstalacao(pastaInstalacao + "/" + titulo + ".lock");
}

// Every user's copy takes this one, so it must open for any of them: it is
// made readable by all (an flock needs no more than a read-only descriptor)
// and never followed through a link. A copy that cannot open it cannot know
// whether another runs, and so does not run.
void InstanciaUnica::TravarInstalacao(const std::string& arquivo) {
    arquivoInstalacao_ = arquivo;
    const int flags = O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
    Descritor fd;
    // Another copy may be between making the file and opening it to all.
    for (int tentativa = 0; tentativa < 5; ++tentativa) {
        fd = Descritor(::open(arquivo.c_str(), flags | O_CREAT | O_EXCL, 0644));
        if (fd) {
            ::fchmod(fd.get(), 0644);  // whatever the umask took away
            break;
        }
        if (errno == EEXIST) fd = Descritor(::open(arquivo.c_str(), flags));
        if (fd || (errno != EACCES && errno != ENOENT)) break;
        ::usleep(100 * 1000);
    }
    struct stat st {};
    if (!fd) {
        erroInstalacao_ = "não pôde ser aberta" + DetalheSistema(errno);
    } else if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        erroInstalacao_ = "não é um arquivo comum";
    } else if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK) outra_ = true;
        else erroInstalacao_ = "não pôde ser travada" + DetalheSistema(errno);
    } else {
        // A file of ours that others cannot open would keep their copies
        // from telling whether this one runs.
        if (st.st_uid == ::geteuid() && (st.st_mode & 0444) != 0444) ::fchmod(fd.get(), 0644);
        fdInstalacao_ = std::move(fd);
    }
    if (!erroInstalacao_.empty()) erroInstalacao_ = "a trava " + arquivo + " não pôde ser usada: " + erroInstalacao_;
}

}  // namespace revorar
