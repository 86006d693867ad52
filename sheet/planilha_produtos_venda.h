#pragma once
// The fixed products-for-sale list: every product for sale in name order,
// with prices, available stock and pending entries.
#include <string>

#include "platform/decimal.h"

namespace revorar {

class Conexao;

void GerarPlanilhaProdutosVenda(const std::string& nomePlanilha, Conexao& conexao);

// The three stock lookups, each a query of its own; 0 when nothing is found.
Decimal ObterEstoqueAtual(int idProduto, Conexao& conexao);
Decimal SomarMovimentoTipo3(int idProduto, Conexao& conexao);
Decimal SomarMovimentoTipo4(int idProduto, Conexao& conexao);

}  // namespace revorar
