/*
 * Joins two 32-bit random draws into one 64-bit number, padded with zeros so the name always grows
 * by the same length.
 */
#include "entrega/nome_temporario.h"

#include <cstdint>
#include <cstdio>
#include <random>

namespace revorar {

std::string NomeTemporario(const std::string& nome) {
    std::random_device fonte;
    const uint64_t sorteio = (static_cast<uint64_t>(fonte()) << 32) ^ fonte();
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(sorteio));
    return "." + nome + "." + hex + ".part";
}

}  // namespace revorar
