#pragma once
// The frame every sheet writer runs: the workbook file in the Excel folder
// beside the program, an empty workbook saved at once under a temporary name
// there (the folder takes a workbook), the main query and the number masks,
// the writer's own layout, the column fit and the save, which writes a
// temporary that takes the report's name only once complete. Any failure
// leaves the previous file as it was and no temporary behind.
#include <functional>
#include <string>
#include <string_view>

#include "sheet/xls/pasta_trabalho.h"

namespace revorar {

class Conexao;
class Consulta;

// Swaps ',' and '.' in a number mask: the ERP stores "#,##0.000", the
// workbook takes "#.##0,000".
std::string TrocarSeparadores(std::string_view mascara);

// A sheet name is one file name: no '\', '/', ':' or NUL.
bool NomePlanilhaValido(const std::string& nomePlanilha);
// Program folder + "/Excel/" + name + ".xls"; an invalid name is refused
// with an Erro.
std::string CaminhoPlanilha(const std::string& nomePlanilha);

// The masks of tab_parametro row 1, already through TrocarSeparadores.
struct Mascaras {
    std::string quantidade;
    std::string valor;
};

struct DefinicaoPlanilha {
    std::string nome;          // sheet name, the file's base name
    std::string sqlPrincipal;  // the main query, fetched whole before writing
    // Writes titles and rows; runs only when the workbook was saved at once.
    std::function<void(xls::PastaTrabalho&, const Consulta& principal, const Mascaras&)> escrever;
};

// Runs the frame and returns the path of the workbook it wrote. Errors of
// the query, the writer, the fit or the save reach the caller; the file
// under the sheet's name is then untouched.
std::string GerarPlanilha(const DefinicaoPlanilha& definicao, Conexao& conexao);

// Removes from the Excel folder the temporary workbooks a process that was
// killed while building or saving left behind (none of this process's
// builds in progress); returns how many. For the start-up.
int RemoverTemporariosDaPastaExcel();

}  // namespace revorar
