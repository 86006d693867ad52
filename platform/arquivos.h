#pragma once
// File operations on UTF-8 paths, for the places that need more than a
// stream: descriptors that a started program does not inherit, a rename
// over an existing file, positioned reads and writes, syncs to the disk,
// folder listings. POSIX takes the paths as they are; Windows widens them
// at the call, so a name with "ç" or "ã" is the same file on both.
// Failures are told as POSIX tells them: -1 with errno, or the errno value.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace revorar {

// open(2) with O_CLOEXEC added (and, on Windows, binary and not inherited).
int AbrirArquivo(const std::string& caminho, int flags, int modo = 0666);
// Opens an existing file for reading and writing so that its name is gone
// when the descriptor closes, at the latest (POSIX removes it at once).
int AbrirApagandoAoFechar(const std::string& caminho);
// A file without a name in `pasta`, for reading and writing, gone with its
// descriptor (Linux's O_TMPFILE); -1 where the file system or the system
// has none (Windows).
int AbrirSemNome(const std::string& pasta);
// fopen(3) with the path widened on Windows.
std::FILE* AbrirFluxo(const std::string& caminho, const char* modo);
// rename(2): an existing `para` is replaced in one step.
int Renomear(const std::string& de, const std::string& para);
int RemoverArquivo(const std::string& caminho);
int CriarPasta(const std::string& caminho, int modo = 0777);

// Writes all `n` bytes at `posicao`, the descriptor's own offset left where
// it was (pwrite); 0, or the errno of the failure.
int GravarEm(int fd, uint64_t posicao, const void* dados, size_t n);
// Reads up to `n` bytes at `posicao`, the offset left alone (pread): how
// many, 0 at the end, -1 on failure.
int64_t LerEm(int fd, uint64_t posicao, void* destino, size_t n);
// The size of an open file; -1 on failure.
int64_t TamanhoAberto(int fd);
// The file's data on the disk (fsync); 0 or -1.
int Sincronizar(int fd);
// A rename into `pasta` on the disk, where the system keeps it apart.
void SincronizarPasta(const std::string& pasta);

// Which file `caminho` names now, as the system tells files apart: device
// and inode, or on Windows the volume's serial number and the file's index.
// A file keeps it when renamed; another one put in its place has another.
// {0, 0} when there is no file there. Without `seguirLigacao`, a symbolic
// link is itself the file named.
std::pair<uint64_t, uint64_t> IdentidadeArquivo(const std::string& caminho, bool seguirLigacao = true);
// The same of an open file.
std::pair<uint64_t, uint64_t> IdentidadeAberto(int fd);
// Whether anything at all is at `caminho` (a link to nothing too).
bool HaAlgoEm(const std::string& caminho);

// A new file in `pasta` named `prefixo` and six letters or digits, for
// reading and writing, that may be renamed or removed while open
// (mkostemp); its path in `caminho`. -1 with errno when it cannot be made.
int CriarArquivoNovo(const std::string& pasta, const std::string& prefixo, std::string& caminho);
// Lets everyone who may read the open file run it (POSIX 0755; Windows
// runs any file it may read). 0, or -1 with errno.
int TornarExecutavel(int fd);
// Copies the regular file `origem` to `alvo` with its date stamp (and on
// POSIX its permissions), never replacing anything at `alvo`. The copy is
// written under a hidden name and only then given its name, so a full disk
// never leaves a truncated copy under it.
bool CopiarSemSubstituir(const std::string& origem, const std::string& alvo);

// The names in a folder, without "." and ".."; empty when it cannot be read.
std::vector<std::string> ListarPasta(const std::string& pasta);

// The path as std::filesystem and the file streams take it.
std::filesystem::path CaminhoNativo(const std::string& caminho);

}  // namespace revorar
