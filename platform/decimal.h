#pragma once
// An exact decimal: an integer scaled by 10^casas. NUMERIC/DECIMAL columns
// and money values stay exact until a cell is written.
#include <cstdint>
#include <string>

namespace revorar {

struct Decimal {
    int64_t valor = 0;  // the digits
    int casas = 0;      // decimal places, 0..18

    double ComoDouble() const;
    // Rescaled to the given places, rounding half away from zero.
    Decimal NaEscala(int novasCasas) const;
    // Shortest text: no grouping, the given decimal separator, no trailing
    // zeros, no separator when whole ("12,5", "7", "-3").
    std::string TextoCurto(char separador) const;

    friend bool operator==(const Decimal& a, const Decimal& b) {
        const int c = a.casas > b.casas ? a.casas : b.casas;
        return a.NaEscala(c).valor == b.NaEscala(c).valor;
    }
};

// Money as the ERP handles it: four decimal places.
inline constexpr int kCasasMoeda = 4;

}  // namespace revorar
