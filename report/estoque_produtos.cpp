#include "report/estoque_produtos.h"

#include "db/consulta.h"

namespace revorar {

const char* const kSqlEstoqueAtual = " select rpe.id_produto, rpe.qt_estoque_atual from CAD_PRODUTO_ESTOQUE rpe";

// Both sums in one pass over the pending invoices. Types 3 and 4 are a small
// share of the invoices: the "+ 0" keeps the engine from walking every item
// and looking its invoice up, so it reads those invoices and finds their
// items instead.
const char* const kSqlMovimentosPendentes =
    " select mci.id_produto, Sum(iif(mc.id_tp_mov_estoque = 4, mci.qt_produto, null)) as Qtde, "
    "SUM(iif(mc.id_tp_mov_estoque = 3, mci.qt_produto, null)) as qt_produto from mov_nf_comercio mc inner join "
    "mov_nf_comercio_item mci on (mci.id_nf_comercio = mc.id_nf_comercio + 0) where mc.id_tp_mov_estoque in (3, 4) "
    "group by mci.id_produto";

namespace {

Decimal Moeda(const Consulta& q, size_t linha, size_t campo) {
    return q.Valor(linha, campo).ComoDecimal().NaEscala(kCasasMoeda);
}

}  // namespace

EstoquesProdutos EstoquesProdutos::Ler(Conexao& conexao) {
    EstoquesProdutos r;
    {
        Consulta q(conexao);
        q.Abrir(kSqlEstoqueAtual);
        r.porProduto_.reserve(q.Linhas());
        for (size_t i = 0; i < q.Linhas(); ++i) {
            if (q.Valor(i, 0).EhNulo()) continue;
            // Of several rows of one product the first counts, as a lookup of
            // the product would read it.
            const auto [e, primeira] = r.porProduto_.try_emplace(q.Valor(i, 0).ComoInteiro());
            if (primeira) e->second.atual = Moeda(q, i, 1);
        }
    }
    Consulta q(conexao);
    q.Abrir(kSqlMovimentosPendentes);
    for (size_t i = 0; i < q.Linhas(); ++i) {
        if (q.Valor(i, 0).EhNulo()) continue;  // items without a product belong to none
        EstoqueProduto& e = r.porProduto_[q.Valor(i, 0).ComoInteiro()];
        e.tipo4 = Moeda(q, i, 1);
        e.tipo3 = Moeda(q, i, 2);
    }
    return r;
}

EstoqueProduto EstoquesProdutos::De(int64_t idProduto) const {
    const auto e = porProduto_.find(idProduto);
    return e == porProduto_.end() ? EstoqueProduto{} : e->second;
}

}  // namespace revorar
