/*
 * Creates a real system account for the life of an object and removes it afterwards. The
 * constructor makes the home folder, adds the user, sets a random password, looks up the numeric
 * ids and hands the folder over, in that order, since DarPosse needs the ids. Both useradd and
 * userdel run under a lock file shared by the test processes.
 */
#include "usuario_sistema.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "processo.h"

namespace revorar::teste {
namespace {

// useradd and userdel refuse to run while another one holds /etc/passwd:
// the tests of several processes take turns.
class TravaDeUsuarios {
public:
    // flock blocks until the other holder closes the file. O_CLOEXEC keeps the descriptor out of
    // the commands run meanwhile, since an inherited copy would hold the lock after this object
    // closes its own.
    TravaDeUsuarios() : fd_(::open("/tmp/revorar-usuarios.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
        if (fd_ >= 0) ::flock(fd_, LOCK_EX);
    }
    ~TravaDeUsuarios() {
        if (fd_ >= 0) ::close(fd_);
    }
    TravaDeUsuarios(const TravaDeUsuarios&) = delete;
    TravaDeUsuarios& operator=(const TravaDeUsuarios&) = delete;

private:
    int fd_;
};

std::string SenhaAleatoria() {
    static const char letras[] = "abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    std::ifstream aleatorio("/dev/urandom", std::ios::binary);
    std::string s;
    // sizeof counts the terminating zero, hence the -1, leaving 56 characters: a byte of 200 picks
    // index 32, "J". None of them is a colon or line break, which would spoil the name:password
    // line given to chpasswd.
    for (int i = 0; i < 20; ++i) s += letras[static_cast<unsigned char>(aleatorio.get()) % (sizeof letras - 1)];
    return s;
}

}  // namespace

bool EhRoot() { return ::geteuid() == 0; }

UsuarioSistema::UsuarioSistema(const std::string& casa) : casa_(casa) {
    static std::atomic<int> contador{0};
    // The process id separates parallel test processes and the counter separates users within one,
    // as in "rvoteste4312x0".
    nome_ = "rvoteste" + std::to_string(::getpid()) + "x" + std::to_string(contador++);
    senha_ = SenhaAleatoria();
    std::filesystem::create_directories(casa_);
    {
        TravaDeUsuarios trava;
        const Saida s = Rodar("useradd -M -s /bin/sh -d '" + casa_ + "' " + nome_);
        if (s.status != 0) throw std::runtime_error("useradd falhou: " + s.texto);
        // The password through a pipe, never on a command line.
        FILE* p = ::popen("chpasswd", "w");
        if (!p) throw std::runtime_error("chpasswd falhou");
        std::fprintf(p, "%s:%s\n", nome_.c_str(), senha_.c_str());
        if (::pclose(p) != 0) throw std::runtime_error("chpasswd falhou");
    }
    // getpwnam returns storage that later lookups may overwrite, so the ids are copied out at
    // once.
    const passwd* pw = ::getpwnam(nome_.c_str());
    if (!pw) throw std::runtime_error("usuário " + nome_ + " não encontrado");
    uid_ = pw->pw_uid;
    gid_ = pw->pw_gid;
    DarPosse(casa_);
}

UsuarioSistema::~UsuarioSistema() {
    // userdel refuses a user whose processes still run: the sessions of
    // the test's servers end a moment after their clients leave.
    for (int tentativa = 0; tentativa < 50; ++tentativa) {
        {
            // The lock lives only for one attempt, so other processes can work during the pause.
            // Fifty pauses of 200 ms give about ten seconds.
            TravaDeUsuarios trava;
            if (Rodar("userdel " + nome_).status != 8) return;  // 8: the user is logged in
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    std::fprintf(stderr, "o usuário de teste %s ficou no sistema: ainda tem processos\n", nome_.c_str());
}

void UsuarioSistema::DarPosse(const std::string& caminho) const {
    // lchown changes a symbolic link itself rather than its target.
    if (::lchown(caminho.c_str(), uid_, gid_) != 0) throw std::runtime_error("chown falhou: " + caminho);
    if (!std::filesystem::is_directory(caminho)) return;
    for (const auto& e : std::filesystem::recursive_directory_iterator(caminho))
        if (::lchown(e.path().c_str(), uid_, gid_) != 0) throw std::runtime_error("chown falhou: " + e.path().string());
}

}  // namespace revorar::teste
