/*
 * Gives Windows the same file operations with POSIX-style results: UTF-8 paths are widened at each
 * call, and Win32 error codes pass through win::ErrnoDe to become errno values. Work on
 * descriptors goes either through the CRT or through the Win32 handle beneath them, and
 * MesmaPosicao restores the offset around positioned calls. CopiarSemSubstituir reserves a
 * temporary name with CriarArquivoNovo, copies over it, flushes it and moves it into place.
 */
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>
#include <random>

#include "platform/arquivos.h"
#include "platform/descritor.h"
#include "platform/sistema_windows.h"

namespace revorar {
namespace {

// Takes the code as an argument, so the caller must read GetLastError before any other call can
// change it.
int Falhou(DWORD erro) {
    errno = win::ErrnoDe(erro);
    return -1;
}

// A positioned call on a synchronous handle moves the file's offset, which
// pread and pwrite leave alone (the next plain write must land where it
// would have): it is put back.
class MesmaPosicao {
public:
    // Seeking by 0 from the current place only reports the offset; a result of -1 means there is
    // none to restore.
    explicit MesmaPosicao(int fd) : fd_(fd), antes_(::_lseeki64(fd, 0, SEEK_CUR)) {}
    // Runs on every way out of the positioned calls, error returns included.
    ~MesmaPosicao() {
        if (antes_ >= 0) ::_lseeki64(fd_, antes_, SEEK_SET);
    }
    // A copy would move the offset back a second time when it is destroyed.
    MesmaPosicao(const MesmaPosicao&) = delete;
    MesmaPosicao& operator=(const MesmaPosicao&) = delete;

private:
    int fd_;
    int64_t antes_;
};

std::pair<uint64_t, uint64_t> Identidade(HANDLE h) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(h, &info)) return {0, 0};
    // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
    // High 1 and low 2 give 0x100000002.
    return {info.dwVolumeSerialNumber, (uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
}

}  // namespace

// Only the owner's write bit of `modo` counts: 0666 has 0200 set and gives a writable file, 0444
// gives a read-only one. _O_BINARY keeps the CRT from translating line ends.
int AbrirArquivo(const std::string& caminho, int flags, int modo) {
    // The CRT knows only its read-only bit of the POSIX mode.
    const int permissao = (modo & 0200) ? (_S_IREAD | _S_IWRITE) : _S_IREAD;
    return ::_wopen(win::Largo(caminho).c_str(), flags | _O_BINARY | _O_NOINHERIT, permissao);
}

int AbrirApagandoAoFechar(const std::string& caminho) {
    // With _O_TEMPORARY the CRT has the file deleted when its last descriptor closes, so the name
    // stays visible until then.
    return ::_wopen(win::Largo(caminho).c_str(), _O_RDWR | _O_BINARY | _O_NOINHERIT | _O_TEMPORARY);
}

int AbrirSemNome(const std::string&) {
    errno = ENOTSUP;
    return -1;
}

// No binary flag is added here: `modo` itself must carry a "b" if line ends are to stay untouched.
std::FILE* AbrirFluxo(const std::string& caminho, const char* modo) {
    return ::_wfopen(win::Largo(caminho).c_str(), win::Largo(modo).c_str());
}

int Renomear(const std::string& de, const std::string& para) {
    // MoveFileEx replaces the target in one step, as rename(2) does; the
    // CRT's rename refuses an existing target.
    if (::MoveFileExW(win::Largo(de).c_str(), win::Largo(para).c_str(),
                      MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return 0;
    return Falhou(::GetLastError());
}

int RemoverArquivo(const std::string& caminho) {
    if (::DeleteFileW(win::Largo(caminho).c_str())) return 0;
    return Falhou(::GetLastError());
}

// The mode is ignored; with null security attributes the folder takes its access rights from its
// parent.
int CriarPasta(const std::string& caminho, int) {
    if (::CreateDirectoryW(win::Largo(caminho).c_str(), nullptr)) return 0;
    return Falhou(::GetLastError());
}

int GravarEm(int fd, uint64_t posicao, const void* dados, size_t n) {
    const auto h = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
    if (h == INVALID_HANDLE_VALUE) return EBADF;
    const MesmaPosicao mesma(fd);
    const auto* p = static_cast<const unsigned char*>(dados);
    while (n > 0) {
        // On a synchronous handle the OVERLAPPED only says where to start. The position is split
        // into two 32-bit halves: 5 GiB, 0x140000000, becomes Offset 0x40000000 and OffsetHigh 1.
        OVERLAPPED onde{};
        onde.Offset = static_cast<DWORD>(posicao);
        onde.OffsetHigh = static_cast<DWORD>(posicao >> 32);
        DWORD feito = 0;
        // WriteFile counts in a DWORD, so a larger size_t would be cut off. In pieces of at most 1
        // GiB, 2.5 GiB takes at least three turns.
        const DWORD parte = n > (1u << 30) ? (1u << 30) : static_cast<DWORD>(n);
        if (!::WriteFile(h, p, parte, &feito, &onde)) return win::ErrnoDe(::GetLastError());
        if (feito == 0) return ENOSPC;
        p += feito;
        n -= feito;
        posicao += feito;
    }
    return 0;
}

// Makes a single ReadFile of at most 1 GiB, so a caller wanting more must ask again from the new
// position.
int64_t LerEm(int fd, uint64_t posicao, void* destino, size_t n) {
    const auto h = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
    if (h == INVALID_HANDLE_VALUE) {
        errno = EBADF;
        return -1;
    }
    const MesmaPosicao mesma(fd);
    OVERLAPPED onde{};
    onde.Offset = static_cast<DWORD>(posicao);
    onde.OffsetHigh = static_cast<DWORD>(posicao >> 32);
    DWORD lidos = 0;
    const DWORD parte = n > (1u << 30) ? (1u << 30) : static_cast<DWORD>(n);
    if (::ReadFile(h, destino, parte, &lidos, &onde)) return lidos;
    const DWORD erro = ::GetLastError();
    // Given an OVERLAPPED, a synchronous read that starts at the end of the file fails with this
    // code instead of succeeding with 0 bytes; it is turned into pread's 0.
    if (erro == ERROR_HANDLE_EOF) return 0;
    return Falhou(erro);
}

int GravarTudo(int fd, const void* dados, size_t n) {
    const auto* p = static_cast<const unsigned char*>(dados);
    while (n > 0) {
        // _write returns an int, and 1 GiB still fits in one. Unlike GravarEm, this loop writes at
        // the descriptor's offset and moves it along.
        const unsigned parte = n > (1u << 30) ? (1u << 30) : static_cast<unsigned>(n);
        const int k = ::_write(fd, p, parte);
        if (k < 0) return errno;
        if (k == 0) return ENOSPC;
        p += k;
        n -= static_cast<size_t>(k);
    }
    return 0;
}

int64_t TamanhoAberto(int fd) { return ::_filelengthi64(fd); }

int Sincronizar(int fd) { return ::_commit(fd); }

// NTFS keeps its metadata in its journal, and the renames here write through.
void SincronizarPasta(const std::string&) {}

// FILE_FLAG_BACKUP_SEMANTICS is what lets CreateFileW open a folder, so folders have an identity
// too. FILE_FLAG_OPEN_REPARSE_POINT opens the link itself instead of its target.
std::pair<uint64_t, uint64_t> IdentidadeArquivo(const std::string& caminho, bool seguirLigacao) {
    // No access asked and every sharing allowed: a file another program
    // holds open (the history's own connection) is still looked at.
    const win::Handle h(::CreateFileW(
        win::Largo(caminho).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
        FILE_FLAG_BACKUP_SEMANTICS | (seguirLigacao ? 0 : FILE_FLAG_OPEN_REPARSE_POINT), nullptr));
    return h ? Identidade(h.get()) : std::pair<uint64_t, uint64_t>{0, 0};
}

std::pair<uint64_t, uint64_t> IdentidadeAberto(int fd) {
    const auto h = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
    return h == INVALID_HANDLE_VALUE ? std::pair<uint64_t, uint64_t>{0, 0} : Identidade(h);
}

// The attributes are those of a link itself, so one that leads nowhere still counts. A sharing
// violation also proves that something is there, held by another program.
bool HaAlgoEm(const std::string& caminho) {
    return ::GetFileAttributesW(win::Largo(caminho).c_str()) != INVALID_FILE_ATTRIBUTES ||
           ::GetLastError() == ERROR_SHARING_VIOLATION;
}

int CriarArquivoNovo(const std::string& pasta, const std::string& prefixo, std::string& caminho) {
    static constexpr char kLetras[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device aleatorio;
    for (int tentativa = 0; tentativa < 100; ++tentativa) {
        caminho = pasta + "\\" + prefixo;
        // sizeof counts the closing null of the string, hence the - 1: the index runs from 0 to
        // 61.
        for (int i = 0; i < 6; ++i) caminho += kLetras[aleatorio() % (sizeof kLetras - 1)];
        // Shared for deleting too, as a POSIX file is: renamed or removed while open.
        HANDLE h = ::CreateFileW(win::Largo(caminho).c_str(), GENERIC_READ | GENERIC_WRITE,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE) {
            const DWORD erro = ::GetLastError();
            // CREATE_NEW makes the check and the creation one step, so a taken name only costs
            // another try; other errors, such as a missing folder, end the search at once.
            if (erro == ERROR_FILE_EXISTS || erro == ERROR_ALREADY_EXISTS) continue;
            return Falhou(erro);
        }
        // On success the descriptor owns the handle, and closing the descriptor closes both. Only
        // on failure must the handle be closed here, and the new file removed.
        const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(h), _O_RDWR | _O_BINARY);
        if (fd < 0) {
            ::CloseHandle(h);
            ::DeleteFileW(win::Largo(caminho).c_str());
        }
        return fd;
    }
    errno = EEXIST;
    return -1;
}

int TornarExecutavel(int) { return 0; }

bool CopiarSemSubstituir(const std::string& origem, const std::string& alvo) {
    const DWORD atributos = ::GetFileAttributesW(win::Largo(origem).c_str());
    if (atributos == INVALID_FILE_ATTRIBUTES || (atributos & FILE_ATTRIBUTE_DIRECTORY)) return false;
    // Either separator ends the folder part: "C:/x\\a.txt" gives the folder "C:/x" and the name
    // "a.txt". With none, the folder is "." and barra + 1 wraps to 0, keeping the whole name.
    const size_t barra = alvo.find_last_of("\\/");
    const std::string pasta = barra == std::string::npos ? "." : alvo.substr(0, barra);
    std::string temp;
    {
        // The hidden name is taken first, so no other copy picks it meanwhile.
        const Descritor reservado(CriarArquivoNovo(pasta, ".~" + alvo.substr(barra + 1) + ".", temp));
        // The empty file stays on the disk to hold the name, and the FALSE given to CopyFileW lets
        // the copy overwrite it.
        if (!reservado) return false;
    }
    // CopyFile keeps the date stamp; the copy then reaches the disk before it
    // takes the name, which MoveFileEx without REPLACE_EXISTING never takes
    // from another file.
    bool ok = ::CopyFileW(win::Largo(origem).c_str(), win::Largo(temp).c_str(), FALSE) != 0;
    if (ok) {
        // FlushFileBuffers needs a handle with write access. This one does not share deletion, so
        // it must go out of scope before the move, which would otherwise meet a sharing violation.
        const win::Handle copia(::CreateFileW(win::Largo(temp).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        ok = copia && ::FlushFileBuffers(copia.get());
    }
    if (ok && ::MoveFileExW(win::Largo(temp).c_str(), win::Largo(alvo).c_str(), MOVEFILE_WRITE_THROUGH)) return true;
    ::DeleteFileW(win::Largo(temp).c_str());
    return false;
}

std::vector<std::string> ListarPasta(const std::string& pasta) {
    std::vector<std::string> nomes;
    WIN32_FIND_DATAW e{};
    const HANDLE h = ::FindFirstFileW(win::Largo(pasta + "\\*").c_str(), &e);
    if (h == INVALID_HANDLE_VALUE) return nomes;
    // FindFirstFileW has already filled in the first entry, so it is handled before FindNextFileW
    // is asked for another.
    do {
        const std::string nome = win::Utf8(e.cFileName);
        if (nome != "." && nome != "..") nomes.push_back(nome);
    } while (::FindNextFileW(h, &e));
    ::FindClose(h);
    return nomes;
}

// A path built from the narrow string would be read in the system's code page, not as UTF-8.
std::filesystem::path CaminhoNativo(const std::string& caminho) { return std::filesystem::path(win::Largo(caminho)); }

}  // namespace revorar
