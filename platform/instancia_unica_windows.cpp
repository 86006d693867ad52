#include <fcntl.h>
#include <io.h>

#include <utility>

#include "platform/instancia_unica.h"
#include "platform/sistema_windows.h"
#include "platform/texto.h"

namespace revorar {
namespace {

// Opened with no sharing: while this handle lives, nobody else opens the
// file, which is the lock. The CRT descriptor takes the handle over.
Descritor AbrirSemPartilha(const std::string& arquivo, DWORD& erro) {
    const HANDLE h = ::CreateFileW(win::Largo(arquivo).c_str(), GENERIC_READ, 0, nullptr, OPEN_ALWAYS,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        erro = ::GetLastError();
        return Descritor();
    }
    const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(h), _O_RDONLY);
    if (fd < 0) {
        erro = ERROR_TOO_MANY_OPEN_FILES;
        ::CloseHandle(h);
    }
    return Descritor(fd);
}

}  // namespace

std::string PastaExecucao(std::string* motivo) {
    if (std::string runtime = win::Variavel(L"XDG_RUNTIME_DIR"); !runtime.empty()) return runtime;
    const std::string local = win::Variavel(L"LOCALAPPDATA");
    if (local.empty()) {
        if (motivo) *motivo = "LOCALAPPDATA não está definida";
        return "";
    }
    const std::string pasta = local + "\\velmora";
    if (!::CreateDirectoryW(win::Largo(pasta).c_str(), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS) {
        if (motivo)
            *motivo = "a pasta " + pasta + " não pôde ser usada: não pôde ser criada" +
                      Detalhe(win::TextoErro(::GetLastError()));
        return "";
    }
    return pasta;
}

void DefinirPastaExecucao() {}

InstanciaUnica::InstanciaUnica(const std::string& titulo, const std::string& pastaInstalacao) {
    const std::string pasta = PastaExecucao();
    // Only another holder of the lock means another copy; a lock file that
    // cannot be made at all must not keep the monitor from running.
    if (!pasta.empty()) {
        arquivo_ = pasta + "\\" + titulo + ".lock";
        DWORD erro = 0;
        fd_ = AbrirSemPartilha(arquivo_, erro);
        if (!fd_ && erro == ERROR_SHARING_VIOLATION) {
            outra_ = true;
            return;
        }
    }
    if (!pastaInstalacao.empty()) TravarInstalacao(pastaInstalacao + "\\" + titulo + ".lock");
}

// Every user's copy takes this one. A copy that cannot open it cannot know
// whether another runs, and so does not run.
void InstanciaUnica::TravarInstalacao(const std::string& arquivo) {
    arquivoInstalacao_ = arquivo;
    DWORD erro = 0;
    Descritor fd = AbrirSemPartilha(arquivo, erro);
    if (fd) {
        fdInstalacao_ = std::move(fd);
        return;
    }
    if (erro == ERROR_SHARING_VIOLATION) outra_ = true;
    else
        erroInstalacao_ =
            "a trava " + arquivo + " não pôde ser usada: não pôde ser aberta" + Detalhe(win::TextoErro(erro));
}

}  // namespace revorar
