#pragma once
// The Workbook stream: the globals substream (fonts, formats, styles, the
// sheet's entry, shared strings) and the sheet substream (index, settings,
// column widths, dimensions, row blocks with their DBCELL records, window).
#include "sheet/xls/conteudo.h"
#include "sheet/xls/destino.h"

namespace revorar::xls {

// Formula results must be computed first (CalcularFormulas).
void EscreverPasta(Destino& d, const Conteudo& c);

}  // namespace revorar::xls
