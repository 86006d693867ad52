#pragma once
// The products-for-sale sheet built the way it was before its stock figures
// came in set-based statements: three lookups per product (current stock,
// type-4 and type-3 movements), each prepared, run, fetched and freed on its
// own. Kept as the reference the sheet must equal cell for cell, and as the
// "before" of the products benchmark.
#include <string>

#include "platform/decimal.h"

namespace revorar {

class Conexao;

namespace teste {

// Each builds its statement, runs it on a query of its own and reads the
// value of the first row; 0 when there is no row or the value is empty.
Decimal ObterEstoqueAtual(int idProduto, Conexao& conexao);
Decimal SomarMovimentoTipo3(int idProduto, Conexao& conexao);
Decimal SomarMovimentoTipo4(int idProduto, Conexao& conexao);

// The whole sheet, with the three lookups for every product, its page
// header naming `nomeNoCabecalho` (the sheet's own name when empty), so it
// can equal byte for byte a sheet written under another name.
void GerarPlanilhaProdutosVendaPorProduto(const std::string& nomePlanilha, Conexao& conexao,
                                          const std::string& nomeNoCabecalho = {});

}  // namespace teste
}  // namespace revorar
