#pragma once
// The single-running-copy guard: a lock file named after the application
// title in the user's runtime folder, held for the life of the process.
#include <string>

namespace revorar {

class InstanciaUnica {
public:
    explicit InstanciaUnica(const std::string& titulo);
    ~InstanciaUnica();
    InstanciaUnica(const InstanciaUnica&) = delete;
    InstanciaUnica& operator=(const InstanciaUnica&) = delete;

    // False when another running copy holds the lock.
    bool Primeira() const { return !outra_; }
    const std::string& Arquivo() const { return arquivo_; }

private:
    std::string arquivo_;
    int fd_ = -1;
    bool outra_ = false;
};

}  // namespace revorar
