#include "registro.h"

#include <cstdio>
#include <mutex>

#include "relogio.h"

namespace revorar {

void Registrar(const std::string& linha) {
    static std::mutex trava;
    const std::string carimbo = RelogioSistema().Agora().Formatar("yyyy-mm-dd hh:nn:ss");
    std::lock_guard lock(trava);
    std::fprintf(stderr, "%s %s\n", carimbo.c_str(), linha.c_str());
    std::fflush(stderr);
}

}  // namespace revorar
