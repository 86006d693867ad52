#include "registro.h"

#include <cstdio>
#include <mutex>

#include "relogio.h"

namespace revorar {

namespace {

std::string UmaLinha(const std::string& texto) {
    std::string r;
    r.reserve(texto.size());
    for (size_t i = 0; i < texto.size(); ++i) {
        const char c = texto[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < texto.size() && texto[i + 1] == '\n') ++i;
            r += ' ';
        } else {
            r += static_cast<unsigned char>(c) < 0x20 || c == 0x7f ? '?' : c;
        }
    }
    return r;
}

}  // namespace

void Registrar(const std::string& texto) {
    static std::mutex trava;
    const std::string carimbo = RelogioSistema().Agora().Formatar("yyyy-mm-dd hh:nn:ss");
    const std::string linha = UmaLinha(texto);
    std::lock_guard lock(trava);
    std::fprintf(stderr, "%s %s\n", carimbo.c_str(), linha.c_str());
    std::fflush(stderr);
}

}  // namespace revorar
