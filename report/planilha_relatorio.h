#pragma once
// The sales report sheet: the statement's result with the report's column
// titles in bold, cells typed by the field's kind and formatted by a few
// well-known column names, and a bold totals row.
#include <string>

#include "report/cabecalho_relatorio.h"
#include "sheet/moldura.h"

namespace revorar {

class Conexao;

// Named after the report's row, which also says whether it is totalled;
// its pages print with the name, `impressao`'s period and time at the top.
// Returns the path of the workbook written.
PlanilhaGerada GerarPlanilhaRelatorio(int idRelatorio, const std::string& sql, Conexao& conexao,
                                      const DadosImpressao& impressao = {});

}  // namespace revorar
