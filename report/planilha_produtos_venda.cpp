/*
 * Writes the list of products for sale as a sheet of eleven columns. GerarPlanilhaProdutosVenda
 * hands GerarPlanilha a callback that opens the product query, reads the masks and stock figures,
 * and resolves the field positions once. BuscarEmParalelo then passes batches of rows to
 * EscreverProduto, which starts a data row and fills it from left to right.
 */
#include "report/planilha_produtos_venda.h"

#include "db/busca_paralela.h"
#include "db/cursor.h"
#include "db/lote.h"
#include "platform/erro.h"
#include "platform/texto.h"
#include "report/estoque_produtos.h"
#include "report/mascaras.h"
#include "sheet/moldura.h"

namespace revorar {
namespace {

// Ends at the equals sign so that SqlProdutosVenda can add the quoted flag and the ordering. The
// left joins keep products that have no manufacturer, type, group or activity.
const char* const kSqlProdutos =
    " select cp.id_produto, cp.cd_produto, cp.nm_produto, fab.nm_pesquisa as NM_FABRICANTE, ttp.nm_tp_produto, "
    "tgp.nm_gr_produto, ta.nm_atividade, cp.vl_venda, cp.vl_atacado, cp.vl_minimo from cad_produto cp left join "
    "cad_pessoa fab on (fab.id_pessoa = cp.id_fabrica) left join tab_tipo_produto ttp on (ttp.id_tp_produto = "
    "cp.id_tp_produto) left join tab_grupo_produto tgp on (tgp.id_gr_produto = cp.id_gr_produto) left join "
    "tab_atividade ta on (ta.id_atividade = cp.id_atividade) where cp.st_venda = ";

// The part after the semicolon is for negatives: -5 shows as (R$ 5,00).
const char* const kFormatoPreco = "R$ #.##0,00;\\(R$ #.##0,00\\)";

// Same order as the columns EscreverProduto writes: six texts, three prices, then stock in 10 and
// pending entries in 11.
const char* const kTitulos[] = {"Código", "Produto", "Fabricante", "Tipo",          "Grupo",        "Aplicação",
                                "Varejo", "Atacado", "Mínimo",     "Estoque Disp.", "Entrada Pend."};

const char* const kCamposTexto[] = {"cd_produto",    "nm_produto",    "NM_FABRICANTE",
                                    "nm_tp_produto", "nm_gr_produto", "nm_atividade"};
const char* const kCamposPreco[] = {"vl_venda", "vl_atacado", "vl_minimo"};

size_t Indice(const Cursor& q, const char* campo) {
    const int i = q.IndiceDe(campo);
    if (i < 0) throw Erro("Campo '" + std::string(campo) + "' não encontrado");
    return static_cast<size_t>(i);
}

// Where the sheet's fields lie in the product list.
struct Campos {
    size_t textos[6], precos[3], produto;
};

void EscreverProduto(Planilha& p, const Lote& q, size_t i, const Campos& campos, const EstoquesProdutos& estoques,
                     const Mascaras& mascaras) {
    p.LinhaDados();
    const int linha = static_cast<int>(p.LinhasDeDados()) + 1;  // as on one sheet, for messages
    int coluna = 1;
    // The apostrophe keeps a code such as 00123 as text instead of the number 123.
    for (size_t campo : campos.textos) p.Texto(coluna++, "'" + q.Valor(i, campo).ComoTexto());
    for (size_t campo : campos.precos) {
        // The format is set before the value so that it wins over the default currency display.
        p.Formato(coluna, kFormatoPreco);
        p.Moeda(coluna++, q.Valor(i, campo).ComoDecimal().NaEscala(kCasasMoeda));
    }
    const EstoqueProduto estoque = estoques.De(q.Valor(i, campos.produto).ComoInteiro());
    Decimal disponivel;
    try {
        disponivel = estoque.Disponivel();
    } catch (const Erro& e) {
        // Adds the line and product code, textos[0], to an error that by itself would not say
        // which product failed.
        throw Erro("Coluna Estoque Disp. na linha " + std::to_string(linha) + " (produto " +
                   q.Valor(i, campos.textos[0]).ComoTexto() + "): " + e.what());
    }
    p.Formato(10, mascaras.quantidade);
    p.Texto(10, disponivel.TextoCurto(','));  // read back as a number
    p.Formato(11, mascaras.quantidade);
    p.Moeda(11, estoque.tipo3);
}

}  // namespace

std::string SqlProdutosVenda() { return kSqlProdutos + LiteralSql("S") + " order by cp.nm_produto"; }

PlanilhaGerada GerarPlanilhaProdutosVenda(const std::string& nomePlanilha, Conexao& conexao,
                                          const DadosImpressao& impressao) {
    DefinicaoPlanilha d;
    d.nome = nomePlanilha;
    d.cabecalho = CabecalhoRelatorio(nomePlanilha, impressao);
    // If the folder refused the trial workbook, p fails at LinhaTitulo, after the product query
    // and the masks have been read.
    d.escrever = [&conexao](Planilha& p) {
        // The product list runs first, then the masks, the titles and the
        // stock figures; its rows are written on another thread as they are
        // fetched.
        Cursor principal(conexao);
        principal.Abrir(SqlProdutosVenda());
        const Mascaras mascaras = LerMascaras(conexao);
        p.LinhaTitulo();
        for (int k = 0; k < 11; ++k) {
            p.Texto(k + 1, kTitulos[k]);
            p.Negrito(k + 1);
        }
        const EstoquesProdutos estoques = EstoquesProdutos::Ler(conexao);
        Campos campos{};
        for (int k = 0; k < 6; ++k) campos.textos[k] = Indice(principal, kCamposTexto[k]);
        for (int k = 0; k < 3; ++k) campos.precos[k] = Indice(principal, kCamposPreco[k]);
        campos.produto = Indice(principal, "id_produto");
        // The callback uses the locals above by reference, so they have to outlive the whole
        // fetch.
        BuscarEmParalelo(principal, [&](const Lote& lote) {
            for (size_t i = 0; i < lote.Linhas(); ++i) EscreverProduto(p, lote, i, campos, estoques, mascaras);
        });
    };
    return GerarPlanilha(d);
}

}  // namespace revorar
