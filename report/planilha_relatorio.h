#pragma once
// The sales report sheet: the statement's result with the report's column
// titles in bold, cells typed by the field's kind and formatted by a few
// well-known column names, and a bold totals row.
#include <string>

namespace revorar {

class Conexao;

// Named after the report's row, which also says whether it is totalled;
// returns the path of the workbook written.
std::string GerarPlanilhaRelatorio(int idRelatorio, const std::string& sql, Conexao& conexao);

}  // namespace revorar
