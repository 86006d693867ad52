#pragma once
// The frame every sheet writer runs: the workbook file in the Excel folder
// beside the program, an empty workbook saved at once under a temporary name
// there (the folder takes a workbook), the report's own part (its queries,
// titles, rows and totals, written as they come), and the save (columns
// fitted), which writes a temporary that takes the report's name only once
// complete. Any failure leaves the previous file as it was and no temporary
// behind. The file format is the writer's: report code sees only a Planilha,
// and the frame knows nothing of where the rows come from.
#include <cstdint>
#include <functional>
#include <string>

#include "sheet/planilha.h"

namespace revorar {

// A sheet name is one file name: no '\', '/', ':' or NUL.
bool NomePlanilhaValido(const std::string& nomePlanilha);
// Program folder + "/Excel/" + name + the writer's extension (".xls"); an
// invalid name is refused with an Erro.
std::string CaminhoPlanilha(const std::string& nomePlanilha);

// What a builder wrote: the workbook's path (empty: nothing was written) and
// its data rows (-1 when unknown), which the run history keeps.
struct PlanilhaGerada {
    std::string caminho;
    int64_t linhas = -1;
};

struct DefinicaoPlanilha {
    std::string nome;  // sheet name, the file's base name
    // Runs the report's queries and writes its titles, rows and totals. When
    // no workbook could be saved in the Excel folder, the first call on the
    // Planilha fails with that error, as the first cell would.
    std::function<void(Planilha&)> escrever;
    // The page header of every sheet when printed.
    CabecalhoPagina cabecalho = {};
};

// The most data rows a workbook takes: REVORAR_LIMITE_LINHAS when it is a
// positive number, else 1,000,000. A report past it is refused.
uint64_t LimiteLinhas();

// Runs the frame and returns the path of the workbook it wrote and its data
// rows. Errors of the report's part, the writer or the save reach the
// caller; the file under the sheet's name is then untouched.
PlanilhaGerada GerarPlanilha(const DefinicaoPlanilha& definicao);

// Removes from the Excel folder the temporary workbooks a process that was
// killed while building or saving left behind (none of this process's
// builds in progress); returns how many. For the start-up.
int RemoverTemporariosDaPastaExcel();

}  // namespace revorar
