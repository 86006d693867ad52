#pragma once
// What a report's e-mail says: a subject with the report's name and
// period, and a short text for whoever opens it.
#include <cstdint>
#include <string>

#include "entrega/entrega.h"

namespace revorar {

// "Relatório Vendas do mês: 01/12/2023 a 20/03/2024"; a report not by
// months gives the day it was built.
std::string AssuntoEmail(const PedidoEntrega& pedido);
// The report, its period, rows, when it was built and the attached file.
std::string CorpoEmail(const PedidoEntrega& pedido, int64_t bytes);
// "1.234.567"
std::string ComMilhares(int64_t n);
// "12,5 MB" (MiB, one decimal)
std::string EmMegabytes(int64_t bytes);

}  // namespace revorar
