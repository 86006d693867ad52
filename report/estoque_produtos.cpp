#include "report/estoque_produtos.h"

#include <algorithm>

#include "db/busca_paralela.h"
#include "db/cursor.h"
#include "db/lote.h"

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

// The field as ten-thousandths; throws Erro when it does not fit a currency value.
int64_t Moeda(const Lote& q, size_t linha, size_t campo) {
    return q.Valor(linha, campo).ComoDecimal().NaEscala(kCasasMoeda).valor;
}

// Every row of the statement, a batch at a time, to `linha`.
template <typename F>
void Percorrer(Conexao& conexao, const char* sql, F&& linha) {
    Cursor q(conexao);
    q.Abrir(sql);
    Lote lote;
    for (bool mais = true; mais;) {
        mais = q.Buscar(lote, kLinhasPorLote);
        for (size_t i = 0; i < lote.Linhas(); ++i) linha(lote, i);
    }
}

template <typename T>
const T* Achar(const std::vector<T>& v, int64_t produto) {
    const auto e = std::lower_bound(v.begin(), v.end(), produto, [](const T& x, int64_t p) { return x.produto < p; });
    return e != v.end() && e->produto == produto ? &*e : nullptr;
}

}  // namespace

EstoquesProdutos EstoquesProdutos::Ler(Conexao& conexao) {
    EstoquesProdutos r;
    Percorrer(conexao, kSqlEstoqueAtual, [&](const Lote& q, size_t i) {
        if (!q.Valor(i, 0).EhNulo()) r.atuais_.push_back({q.Valor(i, 0).ComoInteiro(), Moeda(q, i, 1)});
    });
    // Of several rows of one product the first counts, as a lookup of the
    // product would read it.
    const auto porProduto = [](const auto& a, const auto& b) { return a.produto < b.produto; };
    std::stable_sort(r.atuais_.begin(), r.atuais_.end(), porProduto);
    r.atuais_.erase(std::unique(r.atuais_.begin(), r.atuais_.end(),
                                [](const Atual& a, const Atual& b) { return a.produto == b.produto; }),
                    r.atuais_.end());
    r.atuais_.shrink_to_fit();
    Percorrer(conexao, kSqlMovimentosPendentes, [&](const Lote& q, size_t i) {
        if (q.Valor(i, 0).EhNulo()) return;  // items without a product belong to none
        r.pendentes_.push_back({q.Valor(i, 0).ComoInteiro(), Moeda(q, i, 1), Moeda(q, i, 2)});
    });
    std::sort(r.pendentes_.begin(), r.pendentes_.end(), porProduto);  // grouped: one row a product
    r.pendentes_.shrink_to_fit();
    return r;
}

EstoqueProduto EstoquesProdutos::De(int64_t idProduto) const {
    EstoqueProduto e;
    if (const Atual* a = Achar(atuais_, idProduto)) e.atual = {a->atual, kCasasMoeda};
    if (const Pendente* p = Achar(pendentes_, idProduto)) {
        e.tipo4 = {p->tipo4, kCasasMoeda};
        e.tipo3 = {p->tipo3, kCasasMoeda};
    }
    return e;
}

}  // namespace revorar
