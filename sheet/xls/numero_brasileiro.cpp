/*
 * Checks the grammar of a Brazilian number and builds a plain copy in the same pass, without the
 * grouping points and with '.' for the comma, which std::from_chars then converts whatever the
 * locale. Text that breaks the grammar returns before valor is written.
 */
#include "sheet/xls/numero_brasileiro.h"

#include <charconv>
#include <cmath>
#include <string>

namespace revorar::xls {
namespace {
bool Digito(char c) { return c >= '0' && c <= '9'; }
}  // namespace

bool LerNumeroBrasileiro(std::string_view s, double& valor) {
    if (s.empty() || s.size() > 400) return false;
    const char c0 = s[0];
    // Texts come first in every sheet: most are rejected on their first character.
    if (!Digito(c0) && c0 != '-' && c0 != '+' && c0 != ',') return false;
    std::string n;
    n.reserve(s.size());
    size_t i = 0;
    if (c0 == '-' || c0 == '+') {
        if (c0 == '-') n.push_back('-');
        ++i;
    }
    size_t grupo = 0, digitos = 0;
    bool agrupado = false;
    // With "1.234,5" grupo is 1 at the '.' and 3 at the ',', and n ends as "1234.5".
    for (; i < s.size() && (Digito(s[i]) || s[i] == '.'); ++i) {
        if (s[i] == '.') {
            // Grouping: 1 to 3 digits first, then exactly 3 after each '.'.
            if (grupo == 0 || (agrupado ? grupo != 3 : grupo > 3)) return false;
            agrupado = true;
            grupo = 0;
        } else {
            n.push_back(s[i]);
            ++grupo;
            ++digitos;
        }
    }
    if (agrupado && grupo != 3) return false;
    if (i < s.size() && s[i] == ',') {
        n.push_back('.');
        for (++i; i < s.size() && Digito(s[i]); ++i, ++digitos) n.push_back(s[i]);
    }
    // A sign or a comma alone gets this far, hence the digit count.
    if (i != s.size() || digitos == 0) return false;
    const char* inicio = n.data();
    const auto [fim, erro] = std::from_chars(inicio, n.data() + n.size(), valor);
    return erro == std::errc() && fim == n.data() + n.size() && std::isfinite(valor);
}

}  // namespace revorar::xls
