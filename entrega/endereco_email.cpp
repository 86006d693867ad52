/*
 * Splits a recipient list into addresses and tests a single address against a narrow ASCII
 * grammar. The two jobs are separate: LerDestinatarios returns whatever stood between the commas,
 * so a caller must pass each entry to EnderecoEmailValido before using it. That test cuts the
 * address at its last '@' and needs both halves to pass.
 */
#include "entrega/endereco_email.h"

#include <algorithm>

#include "platform/texto.h"

namespace revorar {
namespace {

// Digits pass too; accented bytes fail, whatever the locale.
bool Letra(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

bool LocalValido(std::string_view local) {
    if (local.empty() || local.size() > 64 || local.front() == '.' || local.back() == '.') return false;
    if (local.find("..") != std::string_view::npos) return false;
    return std::all_of(local.begin(), local.end(), [](char c) {
        return Letra(c) || std::string_view("!#$%&'*+/=?^_`{|}~-.").find(c) != std::string_view::npos;
    });
}

bool DominioValido(std::string_view dominio) {
    if (dominio.empty() || dominio.size() > 253) return false;
    // The <= gives a final dot its own empty label, which is refused: "a.com." has size 6, so
    // inicio reaches 6 and rotulo is empty.
    for (size_t inicio = 0; inicio <= dominio.size();) {
        size_t fim = dominio.find('.', inicio);
        if (fim == std::string_view::npos) fim = dominio.size();
        const std::string_view rotulo = dominio.substr(inicio, fim - inicio);
        if (rotulo.empty() || rotulo.size() > 63 || rotulo.front() == '-' || rotulo.back() == '-') return false;
        if (!std::all_of(rotulo.begin(), rotulo.end(), [](char c) { return Letra(c) || c == '-'; })) return false;
        inicio = fim + 1;
    }
    return true;
}

}  // namespace

bool EnderecoEmailValido(std::string_view endereco) {
    // With "a@b@c" the local part is "a@b", refused because '@' is not among its characters.
    const size_t arroba = endereco.rfind('@');
    if (arroba == std::string_view::npos || endereco.size() > 254) return false;
    return LocalValido(endereco.substr(0, arroba)) && DominioValido(endereco.substr(arroba + 1));
}

std::vector<std::string> LerDestinatarios(std::string_view texto) {
    std::vector<std::string> r;
    for (size_t inicio = 0; inicio <= texto.size();) {
        size_t fim = texto.find(',', inicio);
        if (fim == std::string_view::npos) fim = texto.size();
        std::string endereco = AparaBrancos(texto.substr(inicio, fim - inicio));
        const bool repetido =
            std::any_of(r.begin(), r.end(), [&](const std::string& e) { return IguaisSemCaixa(e, endereco); });
        if (!endereco.empty() && !repetido) r.push_back(std::move(endereco));
        inicio = fim + 1;
    }
    return r;
}

}  // namespace revorar
