/*
 * Answers where the program's file is, from an override kept under a mutex or else from the
 * system, and splits paths at their last separator.
 */
#include "platform/programa.h"

#include <mutex>

namespace revorar {

namespace {
std::mutex g_trava;
std::string g_caminho;
}  // namespace

std::string CaminhoPrograma() {
    {
        std::lock_guard lock(g_trava);
        if (!g_caminho.empty()) return g_caminho;
    }
    return CaminhoProgramaDoSistema();
}

void DefinirCaminhoPrograma(const std::string& caminho) {
    std::lock_guard lock(g_trava);
    g_caminho = caminho;
}

std::string PastaPrograma() { return PastaDe(CaminhoPrograma()); }

std::string PastaDe(const std::string& caminho) {
    // With no separator the folder is empty and NomeDe returns the whole text; "/opt/a/b" splits
    // into "/opt/a" and "b".
    const auto p = caminho.find_last_of(kSeparadores);
    return p == std::string::npos ? std::string() : caminho.substr(0, p);
}

std::string NomeDe(const std::string& caminho) {
    const auto p = caminho.find_last_of(kSeparadores);
    return p == std::string::npos ? caminho : caminho.substr(p + 1);
}

}  // namespace revorar
