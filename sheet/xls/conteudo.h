#pragma once
// Everything a workbook holds until it is saved: the one sheet's cells,
// shared strings, formats and styles, formulas and column widths.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "sheet/xls/celulas.h"
#include "sheet/xls/formatos.h"
#include "sheet/xls/formula.h"
#include "sheet/xls/textos_compartilhados.h"

namespace revorar::xls {

struct Conteudo {
    std::string nomePlanilha = "Plan1";
    Grade grade;
    TextosCompartilhados textos;
    Formatos formatos;
    std::vector<FormulaGravada> formulas;  // cells of type Formula point here
    struct Soma {
        AreaSoma area;
        uint32_t linha, coluna;  // the formula's own cell, 0-based
    };
    std::vector<Soma> somas;               // what each formula sums
    std::array<uint16_t, 256> larguras{};  // COLINFO widths; 0 = default width
};

}  // namespace revorar::xls
