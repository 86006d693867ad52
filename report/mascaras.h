#pragma once
// The ERP's number masks (tab_parametro row 1), which both report sheets
// put on their quantity and value cells.
#include <string>
#include <string_view>

namespace revorar {

class Conexao;

// Swaps ',' and '.' in a number mask: the ERP stores "#,##0.000", the
// workbook takes "#.##0,000".
std::string TrocarSeparadores(std::string_view mascara);

// The masks, already through TrocarSeparadores; empty when the column is.
struct Mascaras {
    std::string quantidade;
    std::string valor;
};

// Reads them with the frame's statement; database errors pass on.
Mascaras LerMascaras(Conexao& conexao);

}  // namespace revorar
