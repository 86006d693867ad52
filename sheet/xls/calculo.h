#pragma once
// Cached results of the sum formulas.
#include "sheet/xls/conteudo.h"

namespace revorar::xls {

// Computes the cached result of every formula cell: the sum of the numbers
// in its area (formulas in the area count with their own results). Throws
// Erro on a circular reference.
void CalcularFormulas(Conteudo& c);

}  // namespace revorar::xls
