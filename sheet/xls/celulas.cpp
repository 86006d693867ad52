/*
 * Stores numbers in the smallest cell form that gives them back exactly, and turns a row's cells
 * into BIFF8 records. GuardarNumero tries CodificarRk first and falls back to the raw bits of the
 * double; NumeroDe undoes either form. EscreverCelulas copies the stored words into records
 * without decoding them, and joins neighbouring RK or blank cells into one record. It does not
 * sort, so the caller passes the cells in column order.
 */
#include "sheet/xls/celulas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "sheet/xls/formatos.h"
#include "sheet/xls/registros.h"

namespace revorar::xls {
namespace {

// The range of a signed 30-bit integer: an RK value keeps its two lowest bits as flags.
constexpr double kMaxInteiroRk = 536870911.0;   // 2^29 - 1
constexpr double kMinInteiroRk = -536870912.0;  // -2^29

// Written so that NaN fails the range test too. The test comes before the cast because converting
// an out-of-range double to an integer is undefined.
bool CabeInteiro(double v, int64_t& n) {
    if (!(v >= kMinInteiroRk && v <= kMaxInteiroRk)) return false;
    n = static_cast<int64_t>(v);
    return static_cast<double>(n) == v;
}

}  // namespace

// Tries the integer, the short double, then both again on v * 100. `rk` is set only when the
// result is true.
bool CodificarRk(double v, uint32_t& rk) {
    int64_t n;
    // Negative zero would lose its sign as an integer; it falls to the next test, which keeps the
    // sign bit.
    if (CabeInteiro(v, n) && !(v == 0 && std::signbit(v))) {
        // Bit 1 marks an integer: 5 becomes (5 << 2) | 2 = 22. The unsigned cast keeps the shift
        // well defined for negative numbers.
        rk = (static_cast<uint32_t>(n) << 2) | 0x2;
        return true;
    }
    const uint64_t bits = BitsDe(v);
    // 0.5 has the bits 0x3FE0000000000000, so it becomes 0x3FE00000 with both flags clear.
    if ((bits & 0x3FFFFFFFFull) == 0) {  // the low 34 bits are zero
        rk = static_cast<uint32_t>(bits >> 32) & 0xFFFFFFFCu;
        return true;
    }
    // Hundredths: readers divide by 100, so keep only exact round trips.
    const double cem = v * 100;
    // A very large v overflows to infinity when multiplied by 100.
    if (std::isfinite(cem)) {
        // The product can be slightly off: 0.07 * 100 gives 7.000000000000001. Rounded to 7 it
        // divides back to exactly 0.07, so rk is (7 << 2) | 3 = 31.
        const double inteiro = std::nearbyint(cem);
        if (CabeInteiro(inteiro, n) && static_cast<double>(n) / 100 == v) {
            rk = (static_cast<uint32_t>(n) << 2) | 0x3;
            return true;
        }
        // Hundredths that are no integer may still be a short double: 0.005 gives 0.5, stored as
        // 0x3FE00001.
        const uint64_t b = BitsDe(cem);
        if ((b & 0x3FFFFFFFFull) == 0) {
            uint64_t volta = b & ~0x3FFFFFFFFull;
            double d;
            std::memcpy(&d, &volta, sizeof d);
            if (d / 100 == v) {
                rk = (static_cast<uint32_t>(b >> 32) & 0xFFFFFFFCu) | 0x1;
                return true;
            }
        }
    }
    return false;
}

double DecodificarRk(uint32_t rk) {
    double v;
    if (rk & 0x2) {
        // The signed shift drops the flags and keeps the sign: 0xFFFFFFFE gives -1.
        v = static_cast<double>(static_cast<int32_t>(rk) >> 2);
    } else {
        const uint64_t bits = static_cast<uint64_t>(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&v, &bits, sizeof v);
    }
    // The same division CodificarRk tested, so the original number comes back bit for bit.
    return (rk & 0x1) ? v / 100 : v;
}

void GuardarNumero(Celula& c, double v) {
    uint32_t rk;
    if (CodificarRk(v, rk)) {
        c.tipo = TipoCelula::Rk;
        c.a = rk;
    } else {
        const uint64_t bits = BitsDe(v);
        c.tipo = TipoCelula::Numero;
        c.a = static_cast<uint32_t>(bits);
        c.b = static_cast<uint32_t>(bits >> 32);
    }
}

double NumeroDe(const Celula& c) {
    if (c.tipo == TipoCelula::Rk) return DecodificarRk(c.a);
    const uint64_t bits = (static_cast<uint64_t>(c.b) << 32) | c.a;
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

void EscreverCelulas(Bytes& b, uint16_t linha, const std::vector<Celula>& celulas,
                     const std::vector<FormulaGravada>& formulas) {
    const size_t n = celulas.size();
    // A run of cells of one kind in adjacent columns.
    auto fimDaSequencia = [&](size_t i, TipoCelula tipo) {
        // The end is exclusive. A column gap ends the run, since the joined records name just
        // their first and last columns: 2, 3, 5 give a pair and a single cell.
        size_t j = i + 1;
        while (j < n && celulas[j].tipo == tipo && celulas[j].coluna == celulas[j - 1].coluna + 1) ++j;
        return j;
    };
    // Each case moves i past the cells it wrote.
    for (size_t i = 0; i < n;) {
        const Celula& c = celulas[i];
        switch (c.tipo) {
            case TipoCelula::Texto: {
                uint8_t* p = AbrirRegistro(b, rec::kLabelSst, 10);
                Poe16(p, linha);
                Poe16(p + 2, c.coluna);
                Poe16(p + 4, c.xf);
                Poe32(p + 6, c.a);
                ++i;
                break;
            }
            case TipoCelula::Numero: {
                uint8_t* p = AbrirRegistro(b, rec::kNumber, 14);
                Poe16(p, linha);
                Poe16(p + 2, c.coluna);
                Poe16(p + 4, c.xf);
                // Low word first, which gives the little-endian order of the whole double.
                Poe32(p + 6, c.a);
                Poe32(p + 10, c.b);
                ++i;
                break;
            }
            case TipoCelula::Rk: {
                const size_t j = fimDaSequencia(i, TipoCelula::Rk);
                if (j - i == 1) {
                    uint8_t* p = AbrirRegistro(b, rec::kRk, 10);
                    Poe16(p, linha);
                    Poe16(p + 2, c.coluna);
                    Poe16(p + 4, c.xf);
                    Poe32(p + 6, c.a);
                } else {
                    // Row and first column take 4 bytes, each cell 6 (XF and RK), the last column
                    // 2: three cells need 24.
                    uint8_t* p = AbrirRegistro(b, rec::kMulRk, 6 + 6 * (j - i));
                    Poe16(p, linha);
                    Poe16(p + 2, c.coluna);
                    p += 4;
                    for (size_t k = i; k < j; ++k, p += 6) {
                        Poe16(p, celulas[k].xf);
                        Poe32(p + 2, celulas[k].a);
                    }
                    Poe16(p, celulas[j - 1].coluna);
                }
                i = j;
                break;
            }
            case TipoCelula::Vazia: {
                const size_t j = fimDaSequencia(i, TipoCelula::Vazia);
                if (j - i == 1) {
                    uint8_t* p = AbrirRegistro(b, rec::kBlank, 6);
                    Poe16(p, linha);
                    Poe16(p + 2, c.coluna);
                    Poe16(p + 4, c.xf);
                } else {
                    // Blank cells carry just an XF of 2 bytes, so three of them need 12.
                    uint8_t* p = AbrirRegistro(b, rec::kMulBlank, 6 + 2 * (j - i));
                    Poe16(p, linha);
                    Poe16(p + 2, c.coluna);
                    p += 4;
                    for (size_t k = i; k < j; ++k, p += 2) Poe16(p, celulas[k].xf);
                    Poe16(p, celulas[j - 1].coluna);
                }
                i = j;
                break;
            }
            case TipoCelula::Formula: {
                // The cell holds an index, so `formulas` must be the list it was numbered against.
                const FormulaGravada& f = formulas[c.a];
                uint8_t* p = AbrirRegistro(b, rec::kFormula, 22 + f.tokens.size());
                Poe16(p, linha);
                Poe16(p + 2, c.coluna);
                Poe16(p + 4, c.xf);
                Poe64(p + 6, BitsDe(f.resultado));
                Poe16(p + 14, 0x0001);  // always recalculate
                Poe32(p + 16, 0);
                Poe16(p + 20, static_cast<uint16_t>(f.tokens.size()));
                std::memcpy(p + 22, f.tokens.data(), f.tokens.size());
                ++i;
                break;
            }
        }
    }
}

}  // namespace revorar::xls
