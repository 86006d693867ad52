/*
 * Writes the sheet of product prices and stock, asking the database for the stock figures one
 * product at a time. GerarPlanilhaProdutosVendaPorProduto hands GerarPlanilha a definition whose
 * escrever callback reads the product list once, then makes three more queries per row through the
 * functions above it, all on the caller's connection. Those share Consultar, so quantities take
 * the same scale as prices.
 */
#include "produtos_por_produto.h"

#include "db/consulta.h"
#include "report/cabecalho_relatorio.h"
#include "report/mascaras.h"
#include "report/planilha_produtos_venda.h"
#include "sheet/moldura.h"

namespace revorar::teste {
namespace {

// The section after the semicolon is for negative values, shown in parentheses instead of with a
// minus sign.
const char* const kFormatoPreco = "R$ #.##0,00;\\(R$ #.##0,00\\)";

const char* const kTitulos[] = {"Código", "Produto", "Fabricante", "Tipo",          "Grupo",        "Aplicação",
                                "Varejo", "Atacado", "Mínimo",     "Estoque Disp.", "Entrada Pend."};

// One value of the first row, as money; 0 without a row or value.
Decimal Consultar(const std::string& sql, const char* campo, Conexao& conexao) {
    Consulta q(conexao);
    q.Abrir(sql);
    return q.Valor(0, campo).ComoDecimal().NaEscala(kCasasMoeda);
}

}  // namespace

Decimal ObterEstoqueAtual(int idProduto, Conexao& conexao) {
    return Consultar(std::string(" select rpe.qt_estoque_atual") + " from CAD_PRODUTO_ESTOQUE rpe" +
                         " where rpe.id_produto = " + std::to_string(idProduto),
                     "qt_estoque_atual", conexao);
}

// SUM over no matching items still returns one row, holding NULL, so a product without such
// movements gives 0.
Decimal SomarMovimentoTipo3(int idProduto, Conexao& conexao) {
    return Consultar(
        " select SUM(mci.qt_produto) as qt_produto from mov_nf_comercio_item mci inner join "
        "mov_nf_comercio mc on (mc.id_nf_comercio = mci.id_nf_comercio) where mc.id_tp_mov_estoque = 3 "
        "and id_produto = " +
            std::to_string(idProduto),
        "qt_produto", conexao);
}

Decimal SomarMovimentoTipo4(int idProduto, Conexao& conexao) {
    return Consultar(
        " select Sum(mci.qt_produto) as Qtde from mov_nf_comercio_item mci inner join "
        "mov_nf_comercio mc on (mci.id_nf_comercio = mc.id_nf_comercio) where mc.id_tp_mov_estoque = 4 "
        "and mci.id_produto = " +
            std::to_string(idProduto),
        "Qtde", conexao);
}

void GerarPlanilhaProdutosVendaPorProduto(const std::string& nomePlanilha, Conexao& conexao,
                                          const std::string& nomeNoCabecalho) {
    DefinicaoPlanilha d;
    d.nome = nomePlanilha;
    d.cabecalho = CabecalhoRelatorio(nomeNoCabecalho.empty() ? nomePlanilha : nomeNoCabecalho, {});
    // Holds conexao by reference, so the callback must not be run after the caller's connection is
    // gone.
    d.escrever = [&conexao](Planilha& p) {
        Consulta q(conexao);  // fetched whole, as it was then
        q.Abrir(SqlProdutosVenda());
        const Mascaras mascaras = LerMascaras(conexao);
        p.LinhaTitulo();
        // k counts from 0 and columns from 1. The limit of 11 has to match both kTitulos and the
        // cells written per product.
        for (int k = 0; k < 11; ++k) {
            p.Texto(k + 1, kTitulos[k]);
            p.Negrito(k + 1);
        }
        for (size_t i = 0; i < q.Linhas(); ++i) {
            p.LinhaDados();
            int coluna = 1;
            // The apostrophe put before each value is the spreadsheet convention for literal text,
            // meant for codes such as 00123 that would lose their zeros as numbers.
            for (const char* campo :
                 {"cd_produto", "nm_produto", "NM_FABRICANTE", "nm_tp_produto", "nm_gr_produto", "nm_atividade"})
                p.Texto(coluna++, "'" + q.Valor(i, campo).ComoTexto());
            for (const char* campo : {"vl_venda", "vl_atacado", "vl_minimo"}) {
                p.Formato(coluna, kFormatoPreco);
                p.Moeda(coluna++, q.Valor(i, campo).ComoDecimal().NaEscala(kCasasMoeda));
            }
            // coluna has reached 10 here (1 + 6 texts + 3 prices); a column added above also means
            // renumbering the fixed 10 and 11 below.
            const int produto = static_cast<int>(q.Valor(i, "id_produto").ComoInteiro());
            // With 10 in stock and 3 in type 4 movements, 7 is available; 2 and 5 give -3, as
            // nothing stops the result at zero.
            const Decimal disponivel = ObterEstoqueAtual(produto, conexao) - SomarMovimentoTipo4(produto, conexao);
            p.Formato(10, mascaras.quantidade);
            p.Texto(10, disponivel.TextoCurto(','));  // read back as a number
            p.Formato(11, mascaras.quantidade);
            p.Moeda(11, SomarMovimentoTipo3(produto, conexao));
        }
    };
    GerarPlanilha(d);
}

}  // namespace revorar::teste
