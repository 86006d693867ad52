#pragma once
// The stock figures of the products-for-sale sheet, read for all products at
// once in two statements, whatever the number of products: the current stock,
// and the quantities of the pending movements of type 4 (reserved, taken off
// the available stock) and of type 3 (entries to come).
#include <cstdint>
#include <unordered_map>

#include "platform/decimal.h"

namespace revorar {

class Conexao;

struct EstoqueProduto {
    Decimal atual{0, kCasasMoeda};
    Decimal tipo4{0, kCasasMoeda};
    Decimal tipo3{0, kCasasMoeda};

    // The current stock less the reserved; throws Erro when it does not fit
    // in a currency value.
    Decimal Disponivel() const { return atual - tipo4; }
};

// The statements, as sent.
extern const char* const kSqlEstoqueAtual;
extern const char* const kSqlMovimentosPendentes;

class EstoquesProdutos {
public:
    // Runs both statements; database errors pass to the caller.
    static EstoquesProdutos Ler(Conexao& conexao);
    // A product without a stock row or movements has zeros.
    EstoqueProduto De(int64_t idProduto) const;

private:
    std::unordered_map<int64_t, EstoqueProduto> porProduto_;
};

}  // namespace revorar
