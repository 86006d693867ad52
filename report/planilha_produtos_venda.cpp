/*
 * Builds the sheet of products whose st_venda is 'S', ordered by name, with prices and stock
 * figures. GerarPlanilhaProdutosVenda packs the sheet name, the query and a writing callback into
 * a DefinicaoPlanilha and hands it to GerarPlanilha. The callback writes the titles, reads the
 * stock figures through the same connection, then joins them to the product rows by id_produto.
 * Any Erro raised in the callback leaves it at once, so no later row is written.
 */
#include "report/planilha_produtos_venda.h"

#include "db/consulta.h"
#include "platform/erro.h"
#include "platform/texto.h"
#include "report/estoque_produtos.h"
#include "sheet/moldura.h"

namespace revorar {
namespace {

const char* const kSqlProdutos =
    " select cp.id_produto, cp.cd_produto, cp.nm_produto, fab.nm_pesquisa as NM_FABRICANTE, ttp.nm_tp_produto, "
    "tgp.nm_gr_produto, ta.nm_atividade, cp.vl_venda, cp.vl_atacado, cp.vl_minimo from cad_produto cp left join "
    "cad_pessoa fab on (fab.id_pessoa = cp.id_fabrica) left join tab_tipo_produto ttp on (ttp.id_tp_produto = "
    "cp.id_tp_produto) left join tab_grupo_produto tgp on (tgp.id_gr_produto = cp.id_gr_produto) left join "
    "tab_atividade ta on (ta.id_atividade = cp.id_atividade) where cp.st_venda = ";

const char* const kFormatoPreco = "R$ #.##0,00;\\(R$ #.##0,00\\)";

// Titles go by position: the six kCamposTexto fields, the three kCamposPreco fields, then two
// stock columns. A change in one list must be matched in the others and in the loop bounds 11, 6
// and 3.
const char* const kTitulos[] = {"Código", "Produto", "Fabricante", "Tipo",          "Grupo",        "Aplicação",
                                "Varejo", "Atacado", "Mínimo",     "Estoque Disp.", "Entrada Pend."};

const char* const kCamposTexto[] = {"cd_produto",    "nm_produto",    "NM_FABRICANTE",
                                    "nm_tp_produto", "nm_gr_produto", "nm_atividade"};
const char* const kCamposPreco[] = {"vl_venda", "vl_atacado", "vl_minimo"};

size_t Indice(const Consulta& q, const char* campo) {
    const int i = q.IndiceDe(campo);
    // Tested before the cast, since -1 as size_t would become a huge index.
    if (i < 0) throw Erro("Campo '" + std::string(campo) + "' não encontrado");
    return static_cast<size_t>(i);
}

}  // namespace

std::string SqlProdutosVenda() { return kSqlProdutos + LiteralSql("S") + " order by cp.nm_produto"; }

std::string GerarPlanilhaProdutosVenda(const std::string& nomePlanilha, Conexao& conexao) {
    DefinicaoPlanilha d;
    d.nome = nomePlanilha;
    d.sqlPrincipal = SqlProdutosVenda();
    d.escrever = [&conexao](xls::PastaTrabalho& p, const Consulta& q, const Mascaras& mascaras) {
        for (int k = 0; k < 11; ++k) {
            p.Texto(1, k + 1, kTitulos[k]);
            p.Negrito(1, k + 1);
        }
        const EstoquesProdutos estoques = EstoquesProdutos::Ler(conexao);
        size_t textos[6], precos[3];
        for (int k = 0; k < 6; ++k) textos[k] = Indice(q, kCamposTexto[k]);
        for (int k = 0; k < 3; ++k) precos[k] = Indice(q, kCamposPreco[k]);
        const size_t produto = Indice(q, "id_produto");

        for (size_t i = 0; i < q.Linhas(); ++i) {
            // Row 1 holds the titles, so record 0 goes to row 2.
            const int linha = static_cast<int>(i) + 2;
            int coluna = 1;
            // The leading apostrophe marks literal text in a spreadsheet, so a code such as 00123
            // keeps its zeros.
            for (size_t campo : textos) p.Texto(linha, coluna++, "'" + q.Valor(i, campo).ComoTexto());
            // coluna is 7 here, after six texts, and prices fill 7 to 9, which is why the stock
            // columns are fixed at 10 and 11.
            for (size_t campo : precos) {
                p.Formato(linha, coluna, kFormatoPreco);
                p.Moeda(linha, coluna++, q.Valor(i, campo).ComoDecimal().NaEscala(kCasasMoeda));
            }
            const EstoqueProduto estoque = estoques.De(q.Valor(i, produto).ComoInteiro());
            Decimal disponivel;
            try {
                disponivel = estoque.Disponivel();
            } catch (const Erro& e) {
                // Rethrown with the sheet row and cd_produto, so the user can find the product at
                // fault.
                throw Erro("Coluna Estoque Disp. na linha " + std::to_string(linha) + " (produto " +
                           q.Valor(i, textos[0]).ComoTexto() + "): " + e.what());
            }
            p.Formato(linha, 10, mascaras.quantidade);
            p.Texto(linha, 10, disponivel.TextoCurto(','));  // read back as a number
            p.Formato(linha, 11, mascaras.quantidade);
            p.Moeda(linha, 11, estoque.tipo3);
        }
    };
    return GerarPlanilha(d, conexao);
}

}  // namespace revorar
