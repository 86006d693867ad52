#pragma once
// Sum formulas in R1C1 notation ("=SUM(R[-3]C:R[-1]C)") turned into BIFF8
// formula tokens: a reference (or area) token and the SUM function token.
#include <cstdint>
#include <string_view>
#include <vector>

namespace revorar::xls {

struct Referencia {
    uint32_t linha;   // 0-based, absolute
    uint32_t coluna;  // 0-based, absolute
    bool linhaRelativa;
    bool colunaRelativa;
};

struct AreaSoma {
    Referencia inicio;
    Referencia fim;  // inicio <= fim in both directions
    bool unica;      // a single cell: SUM(R[-1]C)
};

// Reads a SUM formula for the cell at (linha, coluna), 0-based. Accepts
// =SUM(ref) and =SUM(ref:ref), ref being R, Rn or R[n] followed by C, Cn or
// C[n], any case, blanks between the parts. Throws Erro for anything else
// and for references outside the sheet.
AreaSoma LerFormulaSoma(std::string_view formula, uint32_t linha, uint32_t coluna);

// The formula tokens (rgce) of the sum.
std::vector<uint8_t> TokensSoma(const AreaSoma& area);

}  // namespace revorar::xls
