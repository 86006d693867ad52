#pragma once
// The fixed products-for-sale list: every product for sale in name order,
// with prices, available stock and pending entries.
#include <string>

#include "report/cabecalho_relatorio.h"
#include "sheet/moldura.h"

namespace revorar {

class Conexao;

// Its pages print with the sheet's name and `impressao`'s time at the top.
// Returns the path of the workbook written.
PlanilhaGerada GerarPlanilhaProdutosVenda(const std::string& nomePlanilha, Conexao& conexao,
                                          const DadosImpressao& impressao = {});

// The product list the sheet is written from, one row per product.
std::string SqlProdutosVenda();

}  // namespace revorar
