/*
 * Asks Windows for the module's path and for file attributes, converting between UTF-16 and UTF-8
 * on the way; both existence checks share one attribute lookup.
 */
#include <string>
#include <vector>

#include "platform/programa.h"
#include "platform/sistema_windows.h"

namespace revorar {

std::string CaminhoProgramaDoSistema() {
    // Long paths need more than MAX_PATH: grow until the name fits.
    for (DWORD tamanho = MAX_PATH;; tamanho *= 2) {
        std::vector<wchar_t> buf(tamanho);
        const DWORD n = ::GetModuleFileNameW(nullptr, buf.data(), tamanho);
        if (n == 0) return {};
        // A name cut short returns `n` equal to `tamanho`, so only a smaller `n` is complete.
        // Sizes run 260, 520, 1040 and on to 33280, the last one tried.
        if (n < tamanho) return win::Utf8(buf.data(), n);
        if (tamanho >= 32768) return {};
    }
}

namespace {

DWORD Atributos(const std::string& caminho) {
    return caminho.empty() ? INVALID_FILE_ATTRIBUTES : ::GetFileAttributesW(win::Largo(caminho).c_str());
}

}  // namespace

bool ArquivoExiste(const std::string& caminho) {
    const DWORD a = Atributos(caminho);
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool PastaExiste(const std::string& caminho) {
    const DWORD a = Atributos(caminho);
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace revorar
