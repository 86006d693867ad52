#pragma once
// A cell as the writer holds it until its row goes out (12 bytes), and the
// cell records: LABELSST, RK and MULRK, NUMBER, BLANK and MULBLANK, FORMULA.
#include <cstdint>
#include <vector>

#include "sheet/xls/bytes.h"

namespace revorar::xls {

enum class TipoCelula : uint8_t {
    Vazia,    // a format or bold without a value
    Texto,    // a: shared string index
    Rk,       // a: the number as an RK value
    Numero,   // a, b: the bits of the double
    Formula,  // a: index in the formula list
};

struct Celula {
    uint8_t coluna;  // 0..255
    TipoCelula tipo;
    uint16_t xf;
    uint32_t a;
    uint32_t b;
};
static_assert(sizeof(Celula) == 12);

// An RK value holds a number in 30 bits: an integer, or the top bits of a
// double, either one optionally divided by 100. False when it does not fit
// exactly.
bool CodificarRk(double v, uint32_t& rk);
double DecodificarRk(uint32_t rk);

void GuardarNumero(Celula& c, double v);
// The number of an Rk or Numero cell.
double NumeroDe(const Celula& c);

// A formula as the cell records need it: its tokens and cached result.
struct FormulaGravada {
    std::vector<uint8_t> tokens;
    double resultado;
};

// The cell records of one row, in column order, appended to `b`.
void EscreverCelulas(Bytes& b, uint16_t linha, const std::vector<Celula>& celulas,
                     const std::vector<FormulaGravada>& formulas);

}  // namespace revorar::xls
