#pragma once
// The single-running-copy guard: a lock file named after the application
// title in the user's runtime folder (one copy per desktop session), and one
// of the same name in the program's folder (one copy per installation,
// whichever user starts it: a service and a desktop session would otherwise
// both work on the same Excel/ folder and reports), both held for the life
// of the process. POSIX holds an flock on each; Windows opens each file
// with no sharing at all, so another copy's open fails while this one runs
// (and the file is free again however this process ends).
#include <string>

#include "platform/descritor.h"

namespace revorar {

// The user's runtime folder: XDG_RUNTIME_DIR, or, where the session sets
// none (a service, root at a console), a private folder of the program's
// own, <TMPDIR or /tmp>/revorar-<uid>, made with mode 0700. Empty, with the
// reason in `motivo`, when that folder cannot be made or belongs to someone
// else (a folder another user made there must not hold our lock). On
// Windows, XDG_RUNTIME_DIR when set (the tests set it), else
// %LOCALAPPDATA%\velmora, made when missing.
std::string PastaExecucao(std::string* motivo = nullptr);

// Where XDG_RUNTIME_DIR is not set, sets it to the private folder above, so
// the windowing library keeps its runtime files there too instead of
// warning on every start. Says on standard error why, when that folder
// cannot be used. Call before any thread exists. Nothing on Windows, whose
// windowing needs no such folder.
void DefinirPastaExecucao();

class InstanciaUnica {
public:
    // `pastaInstalacao` empty: the user's lock only.
    explicit InstanciaUnica(const std::string& titulo, const std::string& pastaInstalacao = "");
    InstanciaUnica(const InstanciaUnica&) = delete;
    InstanciaUnica& operator=(const InstanciaUnica&) = delete;

    // False when another running copy holds either lock, or when the
    // installation's lock could not be opened (Erro says why).
    bool Primeira() const { return !outra_ && erroInstalacao_.empty(); }
    const std::string& Erro() const { return erroInstalacao_; }
    const std::string& Arquivo() const { return arquivo_; }
    const std::string& ArquivoInstalacao() const { return arquivoInstalacao_; }

private:
    void TravarInstalacao(const std::string& arquivo);

    std::string arquivo_, arquivoInstalacao_;
    Descritor fd_, fdInstalacao_;  // each lock goes with its descriptor
    bool outra_ = false;
    std::string erroInstalacao_;
};

}  // namespace revorar
