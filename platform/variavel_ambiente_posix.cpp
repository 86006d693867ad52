/*
 * Copies the value at once, since getenv's pointer may not outlive a later change to the
 * environment.
 */
#include <cstdlib>

#include "platform/variavel_ambiente.h"

namespace revorar {

std::optional<std::string> VariavelAmbiente(const std::string& nome) {
    if (const char* v = std::getenv(nome.c_str())) return std::string(v);
    return std::nullopt;
}

}  // namespace revorar
