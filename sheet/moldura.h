#pragma once
// The frame every sheet writer runs: the workbook file in the Excel folder
// beside the program, the old file removed, an empty workbook saved at once,
// the main query and the number masks, the writer's own layout, and the
// finishing steps (fit, save, close) also after an error.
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

// Program folder + "/Excel/" + name + ".xls". A name holding '\', '/', ':'
// or a NUL is not one file name and is refused with an Erro.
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

// Runs the frame. Errors of the query, the writer or the final save reach
// the caller after the finishing steps have run.
void GerarPlanilha(const DefinicaoPlanilha& definicao, Conexao& conexao);

}  // namespace revorar
