#include "platform/decimal.h"

#include <cmath>
#include <cstdio>

#include "platform/erro.h"

namespace revorar {
namespace {
constexpr int64_t Pot10(int n) {
    int64_t p = 1;
    while (n-- > 0) p *= 10;
    return p;
}

// The value at the given places, or false when it does not fit in 64 bits.
bool Reescalar(const Decimal& d, int novas, int64_t& r) {
    r = d.valor;
    for (int c = d.casas; c < novas; ++c)
        if (__builtin_mul_overflow(r, 10, &r)) return false;
    if (novas < d.casas) {
        // Half away from zero: only the first digit dropped decides.
        for (int c = d.casas; c > novas + 1; --c) r /= 10;
        const int64_t primeiro = r % 10;
        r /= 10;
        if (primeiro >= 5) ++r;
        if (primeiro <= -5) --r;
    }
    return true;
}

// GCC's 128-bit integers, named once so -Wpedantic accepts them.
__extension__ typedef __int128 Int128;
__extension__ typedef unsigned __int128 UInt128;

// The shortest text of magnitude / 10^casas (see TextoCurto).
std::string Texto(UInt128 magnitude, bool negativo, int casas, char separador) {
    std::string digitos;
    do {
        digitos.insert(digitos.begin(), static_cast<char>('0' + static_cast<int>(magnitude % 10)));
        magnitude /= 10;
    } while (magnitude != 0);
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

[[noreturn]] void NaoCabe(const std::string& valor, int casas) {
    throw Erro("O valor " + valor + " não cabe num número de 64 bits com " + std::to_string(casas) +
               " casas decimais (limite de " + Decimal{INT64_MAX, casas}.TextoCurto(',') + " em valor absoluto)");
}

}  // namespace

double Decimal::ComoDouble() const {
    // Divide rather than multiply by 0.1^n: the quotient is the nearest double.
    return static_cast<double>(valor) / static_cast<double>(Pot10(casas));
}

Decimal Decimal::DeDouble(double v, int casas) {
    const double escalado = v * static_cast<double>(Pot10(casas));
    // 2^63 is the first value beyond int64_t; a NaN fails both tests.
    if (!(escalado >= -0x1p63 && escalado < 0x1p63)) {
        char texto[40];
        std::snprintf(texto, sizeof texto, "%.15g", v);
        for (char& c : texto)
            if (c == '.') c = ',';
        NaoCabe(texto, casas);
    }
    return {std::llround(escalado), casas};
}

Decimal Decimal::NaEscala(int novas) const {
    int64_t r;
    if (!Reescalar(*this, novas, r)) NaoCabe(TextoCurto(','), novas);
    return {r, novas};
}

bool operator==(const Decimal& a, const Decimal& b) {
    const int c = a.casas > b.casas ? a.casas : b.casas;
    int64_t x, y;
    return Reescalar(a, c, x) && Reescalar(b, c, y) && x == y;
}

Decimal operator-(const Decimal& a, const Decimal& b) {
    // In 128 bits both operands fit at any scale up to 18, and so does the
    // difference: only the result needs the check.
    const int c = a.casas > b.casas ? a.casas : b.casas;
    Int128 x = a.valor, y = b.valor;
    for (int k = a.casas; k < c; ++k) x *= 10;
    for (int k = b.casas; k < c; ++k) y *= 10;
    const Int128 r = x - y;
    if (r < INT64_MIN || r > INT64_MAX) {
        const UInt128 magnitude = r < 0 ? 0 - static_cast<UInt128>(r) : static_cast<UInt128>(r);
        NaoCabe(Texto(magnitude, r < 0, c, ','), c);
    }
    return {static_cast<int64_t>(r), c};
}

std::string Decimal::TextoCurto(char separador) const {
    const bool negativo = valor < 0;
    // Unsigned keeps INT64_MIN safe.
    const uint64_t v = negativo ? 0 - static_cast<uint64_t>(valor) : static_cast<uint64_t>(valor);
    return Texto(v, negativo, casas, separador);
}

}  // namespace revorar
