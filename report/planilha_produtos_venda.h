#pragma once
// The fixed products-for-sale list: every product for sale in name order,
// with prices, available stock and pending entries.
#include <string>

namespace revorar {

class Conexao;

// Returns the path of the workbook written.
std::string GerarPlanilhaProdutosVenda(const std::string& nomePlanilha, Conexao& conexao);

// The product list the sheet is written from, one row per product.
std::string SqlProdutosVenda();

}  // namespace revorar
