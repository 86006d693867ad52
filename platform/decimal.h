#pragma once
// An exact decimal: an integer scaled by 10^casas. NUMERIC/DECIMAL columns
// and money values stay exact until a cell is written.
#include <cstdint>
#include <string>

namespace revorar {

struct Decimal {
    int64_t valor = 0;  // the digits
    int casas = 0;      // decimal places, 0..18

    // The double rounded to the given places (half away from zero). Throws
    // Erro when the result does not fit in 64 bits.
    static Decimal DeDouble(double v, int casas);

    double ComoDouble() const;
    // Rescaled to the given places, rounding half away from zero. Throws Erro
    // when the result does not fit in 64 bits, rather than wrap around.
    Decimal NaEscala(int novasCasas) const;
    // Shortest text: no grouping, the given decimal separator, no trailing
    // zeros, no separator when whole ("12,5", "7", "-3").
    std::string TextoCurto(char separador) const;

    // Equal values at any scales (never throws: a value that does not fit at
    // the other's scale differs from it).
    friend bool operator==(const Decimal& a, const Decimal& b);
    // The exact difference at the larger of the two scales. Throws Erro when
    // it does not fit in 64 bits, rather than wrap around.
    friend Decimal operator-(const Decimal& a, const Decimal& b);
};

// Money as the ERP handles it: four decimal places.
inline constexpr int kCasasMoeda = 4;

}  // namespace revorar
