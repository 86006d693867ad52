#pragma once
// The single-running-copy guard: a lock file named after the application
// title in the user's runtime folder, held for the life of the process.
#include <string>

#include "platform/descritor.h"

namespace revorar {

// The user's runtime folder: XDG_RUNTIME_DIR, or, where the session sets
// none (a service, root at a console), a private folder of the program's
// own, <TMPDIR or /tmp>/revorar-<uid>, made with mode 0700. Empty, with the
// reason in `motivo`, when that folder cannot be made or belongs to someone
// else (a folder another user made there must not hold our lock).
std::string PastaExecucao(std::string* motivo = nullptr);

// Where XDG_RUNTIME_DIR is not set, sets it to the private folder above, so
// the windowing library keeps its runtime files there too instead of
// warning on every start. Says on standard error why, when that folder
// cannot be used. Call before any thread exists.
void DefinirPastaExecucao();

class InstanciaUnica {
public:
    explicit InstanciaUnica(const std::string& titulo);
    InstanciaUnica(const InstanciaUnica&) = delete;
    InstanciaUnica& operator=(const InstanciaUnica&) = delete;

    // False when another running copy holds the lock.
    bool Primeira() const { return !outra_; }
    const std::string& Arquivo() const { return arquivo_; }

private:
    std::string arquivo_;
    Descritor fd_;  // the lock goes with the descriptor
    bool outra_ = false;
};

}  // namespace revorar
