#pragma once
// A sales report definition becomes one SQL statement, handed to the sales
// sheet writer.
#include <functional>
#include <string>

#include "platform/data_hora.h"

namespace revorar {

class Conexao;

// Receives the finished statement: GerarPlanilhaRelatorio(report id, statement, connection).
using GerarPlanilhaRelatorioFn = std::function<void(int idRelatorio, const std::string& sql, Conexao& conexao)>;

// Builds the statement of report `idRelatorio` for company `idEmpresa` (0 =
// all) and the period [inicio, fim] (dates), and passes it to `planilha`. A
// report without columns passes nothing. Database errors pass on.
void GerarRelatorioVendas(int idRelatorio, int idEmpresa, DataHora inicio, DataHora fim, Conexao& conexao,
                          const GerarPlanilhaRelatorioFn& planilha);

}  // namespace revorar
