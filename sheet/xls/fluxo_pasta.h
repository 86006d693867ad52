#pragma once
// The Workbook stream: the globals substream (fonts, formats, styles, the
// sheets' entries, references and names, shared strings) and each sheet
// substream (index, settings, page setup, column widths, dimensions, row
// blocks with their DBCELL records, window), in pieces the streaming writer
// puts together as its rows go out.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "sheet/planilha.h"
#include "sheet/xls/celulas.h"
#include "sheet/xls/destino.h"
#include "sheet/xls/formatos.h"

namespace revorar::xls {

constexpr size_t kLinhasPorBloco = 32;

// The globals, up to their EOF. `referencias` holds the SUPBOOK, EXTERNSHEET
// and NAME records (or nothing); `textos` writes the strings table. Returns,
// per sheet, the stream position where its BOUNDSHEET takes the sheet's
// offset.
std::vector<uint64_t> EscreverGlobais(Destino& d, const Formatos& formatos, const std::function<void(Destino&)>& textos,
                                      const std::vector<std::string>& nomes, const Bytes& referencias);

// What the head of a sheet substream says of its rows.
struct FormaPlanilha {
    uint32_t primeira = 0, aposUltima = 0;      // rows with cells (0, 0: none)
    uint16_t colMin = 0, colAposUltima = 0;     // columns with cells
    size_t blocos = 0;                          // row blocks that follow
    const std::array<uint16_t, 256>* larguras;  // COLINFO widths, 0 = default
    std::string cabecalho;                      // the HEADER record's text (TextoCabecalho); empty: none
};

// A page header in the codes of the HEADER record: "&L", "&C" and "&R"
// before each part, every '&' of the texts doubled, and at most the 255
// characters the record holds (the left text, the report's name, is cut
// with "…" when the whole would be longer).
std::string TextoCabecalho(const CabecalhoPagina& cabecalho);

// The sheet substream from BOF to DIMENSIONS, appended to `b`, whose first
// byte lands at stream position `posicao`. Returns the place in `b` of the
// INDEX's DBCELL offsets (4 bytes per block), for the caller to fill.
size_t InicioPlanilha(Bytes& b, uint64_t posicao, const FormaPlanilha& forma);
// WINDOW2 and EOF; `ativa` for the sheet shown when the file opens.
void FimPlanilha(Bytes& b, bool ativa);

// One row block, appended to `b`: the ROW records of `n` (at most 32)
// consecutive-or-not rows in order, their cells, and a DBCELL. Returns the
// place of the DBCELL in `b`.
size_t BlocoDeLinhas(Bytes& b, const uint16_t* numeros, const std::vector<Celula>* const* linhas, size_t n,
                     const std::vector<FormulaGravada>& formulas);

}  // namespace revorar::xls
