#include "decimal.h"

#include <cstdlib>

namespace revorar {
namespace {
constexpr int64_t Pot10(int n) {
    int64_t p = 1;
    while (n-- > 0) p *= 10;
    return p;
}
}  // namespace

double Decimal::ComoDouble() const {
    // Divide rather than multiply by 0.1^n: the quotient is the nearest double.
    return static_cast<double>(valor) / static_cast<double>(Pot10(casas));
}

Decimal Decimal::NaEscala(int novas) const {
    if (novas == casas) return *this;
    if (novas > casas) return {valor * Pot10(novas - casas), novas};
    const int64_t d = Pot10(casas - novas);
    int64_t q = valor / d;
    const int64_t r = valor % d;
    if (std::llabs(r) * 2 >= d) q += valor < 0 ? -1 : 1;
    return {q, novas};
}

std::string Decimal::TextoCurto(char separador) const {
    const bool negativo = valor < 0;
    // Unsigned keeps INT64_MIN safe.
    uint64_t v = negativo ? 0 - static_cast<uint64_t>(valor) : static_cast<uint64_t>(valor);
    std::string digitos = std::to_string(v);
    if (static_cast<int>(digitos.size()) <= casas)
        digitos.insert(0, static_cast<size_t>(casas) - digitos.size() + 1, '0');
    std::string inteira = digitos.substr(0, digitos.size() - static_cast<size_t>(casas));
    std::string fracao = digitos.substr(digitos.size() - static_cast<size_t>(casas));
    while (!fracao.empty() && fracao.back() == '0') fracao.pop_back();
    std::string r = inteira;
    if (!fracao.empty()) r += separador + fracao;
    if (negativo && r != "0") r.insert(0, 1, '-');
    return r;
}

}  // namespace revorar
