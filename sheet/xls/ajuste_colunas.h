#pragma once
// Column auto-fit.
#include "sheet/xls/conteudo.h"

namespace revorar::xls {

// Sets each column that has content to the width of its widest displayed
// text (numbers as their format shows them, bold texts wider).
void AjustarColunas(Conteudo& c);

}  // namespace revorar::xls
