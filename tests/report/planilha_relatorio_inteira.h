#pragma once
// The sales report sheet as it was written before its rows streamed: the
// main query fetched whole, then every row written on the calling thread.
// Kept as the reference the streamed sheet must equal byte for byte.
#include <string>

#include "sheet/moldura.h"

namespace revorar {

class Conexao;

namespace teste {

PlanilhaGerada GerarPlanilhaRelatorioInteira(int idRelatorio, const std::string& sql, Conexao& conexao);

}  // namespace teste
}  // namespace revorar
