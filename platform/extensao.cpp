/*
 * Splits a file name at its last dot; the other two functions rest on ExtensaoDe, so "a.tar.gz"
 * loses only ".gz".
 */
#include "platform/extensao.h"

namespace revorar {

std::string_view ExtensaoDe(std::string_view nome) {
    const auto p = nome.find_last_of('.');
    if (p == std::string_view::npos || p == 0) return {};
    return nome.substr(p);
}

std::string TrocarExtensao(std::string_view nome, std::string_view nova) {
    return SemExtensao(nome) + std::string(nova);
}

std::string SemExtensao(std::string_view nome) {
    return std::string(nome.substr(0, nome.size() - ExtensaoDe(nome).size()));
}

}  // namespace revorar
