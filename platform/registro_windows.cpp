#include <thread>

#include "platform/registro.h"
#include "platform/registro_sistema.h"
#include "platform/sistema_windows.h"

namespace revorar {

// Windows delivers no signal to a thread.
void IniciarLinhaSemSinais(std::function<void()> corpo) { std::thread(std::move(corpo)).detach(); }

std::string CaminhoArquivoRegistro() {
    // XDG_STATE_HOME when set to a full path (the tests set it), else the
    // user's local application data, which roams with no profile.
    std::string base = win::Variavel(L"XDG_STATE_HOME");
    const bool completo =
        (base.size() > 2 && base[1] == ':' && (base[2] == '\\' || base[2] == '/')) || base.starts_with("\\\\");
    if (!completo) base = win::Variavel(L"LOCALAPPDATA");
    if (base.empty()) return {};
    while (base.size() > 3 && (base.back() == '\\' || base.back() == '/')) base.pop_back();
    return base + "\\velmora\\velmoraRevorarOZO.log";
}

}  // namespace revorar
