#pragma once
// Owners of what the operating system opens for us: a file descriptor, a C
// stream. Each is closed by its one owner when the owner goes; owners move,
// never copy.
#include <cstddef>
#include <cstdio>
#include <memory>
#include <utility>

namespace revorar {

class Descritor {
public:
    Descritor() = default;
    // Takes `fd` over; a negative one (a failed open) owns nothing.
    explicit Descritor(int fd) : fd_(fd) {}
    ~Descritor();
    Descritor(Descritor&& outro) noexcept : fd_(outro.Soltar()) {}
    Descritor& operator=(Descritor&& outro) noexcept;
    Descritor(const Descritor&) = delete;
    Descritor& operator=(const Descritor&) = delete;

    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    // Hands the descriptor over; the owner no longer closes it.
    int Soltar() { return std::exchange(fd_, -1); }
    // Closes it now and says how close(2) went (0, or -1 with errno), for
    // a writer that must know its data reached the file. Only close and
    // plain stores: safe between fork and exec.
    int Fechar();

private:
    int fd_ = -1;
};

// Writes all `n` bytes to `fd`, again after a signal or a short write;
// returns 0, or the errno of the failure (ENOSPC when nothing more goes in).
// In platform/arquivos_<system>.cpp.
int GravarTudo(int fd, const void* dados, size_t n);

struct FecharFluxo {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using Fluxo = std::unique_ptr<std::FILE, FecharFluxo>;

}  // namespace revorar
