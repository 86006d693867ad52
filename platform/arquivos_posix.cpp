/*
 * Does file work straight through Linux and POSIX system calls, with paths passed on unchanged and
 * no state kept between calls. A failure comes back as the call's own -1 with errno, as an errno
 * value from the two write loops, or as false or an empty result. Reads and writes start again
 * when a signal interrupts them. CopiarSemSubstituir joins the pieces: it makes a temporary file
 * beside the target, fills it through CopiarConteudo and renames it last.
 */
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>

#include "platform/arquivos.h"
#include "platform/descritor.h"

namespace revorar {
namespace {

// unique_ptr skips its deleter on null, so closedir never sees the null of a failed opendir.
struct FecharPasta {
    void operator()(DIR* d) const { ::closedir(d); }
};
using PastaAberta = std::unique_ptr<DIR, FecharPasta>;

// Copies from the current offset of `de` until read gives 0, in blocks of up to 64 KiB; GravarTudo
// finishes each block before the next read.
bool CopiarConteudo(int de, int para) {
    char buf[1 << 16];
    for (;;) {
        const ssize_t n = ::read(de, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        if (GravarTudo(para, buf, static_cast<size_t>(n)) != 0) return false;
    }
}

}  // namespace

int AbrirArquivo(const std::string& caminho, int flags, int modo) {
    return ::open(caminho.c_str(), flags | O_CLOEXEC, static_cast<mode_t>(modo));
}

int AbrirApagandoAoFechar(const std::string& caminho) {
    const int fd = AbrirArquivo(caminho, O_RDWR);
    // The open descriptor keeps the data alive after the name is gone. Unlinking only after a
    // successful open leaves the errno of a failed one intact.
    if (fd >= 0) ::unlink(caminho.c_str());
    return fd;
}

int AbrirSemNome(const std::string& pasta) { return ::open(pasta.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600); }

std::FILE* AbrirFluxo(const std::string& caminho, const char* modo) { return std::fopen(caminho.c_str(), modo); }

int Renomear(const std::string& de, const std::string& para) { return ::rename(de.c_str(), para.c_str()); }
int RemoverArquivo(const std::string& caminho) { return ::unlink(caminho.c_str()); }
int CriarPasta(const std::string& caminho, int modo) { return ::mkdir(caminho.c_str(), static_cast<mode_t>(modo)); }

// pwrite may take only part: with n = 10 and 4 bytes written, the next turn writes 6 bytes from p
// + 4 at posicao + 4.
int GravarEm(int fd, uint64_t posicao, const void* dados, size_t n) {
    const auto* p = static_cast<const unsigned char*>(dados);
    while (n > 0) {
        const ssize_t k = ::pwrite(fd, p, n, static_cast<off_t>(posicao));
        if (k < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        // No progress without an error would loop forever, so it is reported as a full disk.
        if (k == 0) return ENOSPC;
        p += k;
        n -= static_cast<size_t>(k);
        posicao += static_cast<uint64_t>(k);
    }
    return 0;
}

// Makes one successful pread at most, so the count may be below `n` before the end of the file.
int64_t LerEm(int fd, uint64_t posicao, void* destino, size_t n) {
    for (;;) {
        const ssize_t k = ::pread(fd, destino, n, static_cast<off_t>(posicao));
        if (k >= 0 || errno != EINTR) return k;
    }
}

// Same loop as GravarEm, but write moves the descriptor's own offset, so successive calls append
// one after another.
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

int64_t TamanhoAberto(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 ? static_cast<int64_t>(st.st_size) : -1;
}

int Sincronizar(int fd) { return ::fsync(fd); }

void SincronizarPasta(const std::string& pasta) {
    // Best effort: a folder that cannot be opened is skipped, and the result of fsync is not
    // passed on.
    const Descritor d(::open(pasta.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (d) ::fsync(d.get());
}

std::pair<uint64_t, uint64_t> IdentidadeArquivo(const std::string& caminho, bool seguirLigacao) {
    struct stat st {};
    if ((seguirLigacao ? ::stat(caminho.c_str(), &st) : ::lstat(caminho.c_str(), &st)) != 0) return {0, 0};
    return {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
}

std::pair<uint64_t, uint64_t> IdentidadeAberto(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return {0, 0};
    return {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
}

bool HaAlgoEm(const std::string& caminho) {
    struct stat st {};
    return ::lstat(caminho.c_str(), &st) == 0;
}

int CriarArquivoNovo(const std::string& pasta, const std::string& prefixo, std::string& caminho) {
    caminho = pasta + "/" + prefixo + "XXXXXX";
    // mkostemp writes the chosen letters over the six X in the string's own buffer, so `caminho`
    // ends up holding the real name.
    return ::mkostemp(caminho.data(), O_CLOEXEC);
}

int TornarExecutavel(int fd) { return ::fchmod(fd, 0755); }

bool CopiarSemSubstituir(const std::string& origem, const std::string& alvo) {
    Descritor in(::open(origem.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat st {};
    if (in.get() < 0 || ::fstat(in.get(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    const size_t barra = alvo.rfind('/');
    const std::string pasta = barra == std::string::npos ? "." : alvo.substr(0, barra);
    std::string temp;
    // For "fotos/a.jpg" the folder is "fotos" and the name starts ".~a.jpg."; without a slash,
    // npos + 1 wraps to 0 and the whole name is kept. Staying in the target's folder lets the
    // rename work within one file system.
    Descritor out(CriarArquivoNovo(pasta, ".~" + alvo.substr(barra + 1) + ".", temp));
    if (out.get() < 0) return false;
    const timespec tempos[2] = {st.st_atim, st.st_mtim};
    // The times are set after the last write, which would otherwise stamp the copy with the
    // present; fsync comes last to cover all of it.
    bool ok = CopiarConteudo(in.get(), out.get()) && ::fchmod(out.get(), st.st_mode & 07777) == 0 &&
              ::futimens(out.get(), tempos) == 0 && ::fsync(out.get()) == 0;
    // Fechar stands first so that it runs even when the copy has already failed.
    ok = out.Fechar() == 0 && ok;
    if (ok) {
        if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, alvo.c_str(), RENAME_NOREPLACE) == 0) return true;
        // File systems without the no-replace rename (some network shares).
        if ((errno == EINVAL || errno == ENOSYS) && !HaAlgoEm(alvo) && ::rename(temp.c_str(), alvo.c_str()) == 0)
            return true;
    }
    ::unlink(temp.c_str());
    return false;
}

std::vector<std::string> ListarPasta(const std::string& pasta) {
    std::vector<std::string> nomes;
    const PastaAberta d(::opendir(pasta.c_str()));
    if (!d) return nomes;
    while (const dirent* e = ::readdir(d.get())) {
        const std::string nome = e->d_name;
        if (nome != "." && nome != "..") nomes.push_back(nome);
    }
    return nomes;
}

std::filesystem::path CaminhoNativo(const std::string& caminho) { return caminho; }

}  // namespace revorar
