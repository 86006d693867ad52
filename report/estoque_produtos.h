#pragma once
// The stock figures of the products-for-sale sheet, read for all products at
// once in two statements, whatever the number of products: the current stock,
// and the quantities of the pending movements of type 4 (reserved, taken off
// the available stock) and of type 3 (entries to come). They are read while
// the product list's statement is open, its sort still in memory, so they
// are kept compactly: 16 bytes a product for the stock, 24 for movements.
#include <cstdint>
#include <vector>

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
    // Values in ten-thousandths (a currency value's four places), in order
    // of product.
    struct Atual {
        int64_t produto, atual;
    };
    struct Pendente {
        int64_t produto, tipo4, tipo3;
    };
    std::vector<Atual> atuais_;
    std::vector<Pendente> pendentes_;
};

}  // namespace revorar
