// The products-for-sale sheet, written from the fixture database and read
// back with xlrd: titles, order, texts, prices, available stock and pending
// entries; the sheet against the one built with three lookups per product.
#include "report/planilha_produtos_venda.h"

#include <gtest/gtest.h>

#include <string>

#include "ambiente_planilhas.h"
#include "db/erro_banco.h"
#include "platform/erro.h"
#include "processo.h"
#include "produtos_por_produto.h"

namespace revorar {
namespace {

using teste::CelulaLida;
using teste::kMascaraQuantidade;
using teste::kMascaraValor;
using teste::PastaLida;

// Four products for sale, inserted out of name order, and three that are not
// ('N', a lower-case 's', NULL) whose names would sort first.
//   Chave de fenda: everything filled; stock 20 minus type-4 movements of 7.5
//                   gives 12,5; type-3 movements of 4 + 0.25 give 4.25.
//   Arruela:        no manufacturer, type, group, field, price, stock row or
//                   movement.
//   Broca:          no stock row; type-4 movements of 1 and 2 give -3.
//   Disco:          a whole stock of 7; a type-1 movement counts for nothing.
const char* kProdutos = R"(
insert into cad_pessoa (id_pessoa, nm_pessoa, nm_pesquisa) values (30, 'Fábrica Ação Ltda', 'FÁBRICA AÇÃO');
insert into tab_tipo_produto values (1, 'Acabado');
insert into tab_grupo_produto values (1, 'Ferragens');
insert into tab_atividade values (1, 'Construção');
insert into cad_produto (id_produto, cd_produto, nm_produto, id_fabrica, id_tp_produto, id_gr_produto, id_atividade, vl_venda, vl_atacado, vl_minimo, st_venda) values (3, '007', 'Chave de fenda', 30, 1, 1, 1, 1234.5678, 0.0001, -2.5, 'S');
insert into cad_produto (id_produto, cd_produto, nm_produto, st_venda) values (1, 'B-1', 'Arruela', 'S');
insert into cad_produto (id_produto, cd_produto, nm_produto, id_fabrica, vl_venda, vl_atacado, vl_minimo, st_venda) values (2, 'C-2', 'Broca', 30, 10, 9, 8, 'S');
insert into cad_produto (id_produto, cd_produto, nm_produto, vl_venda, vl_atacado, vl_minimo, st_venda) values (4, '12,5', 'Disco', 99999.9999, 1, 1, 'S');
insert into cad_produto (id_produto, cd_produto, nm_produto, st_venda) values (5, 'A-5', 'Alicate', 'N');
insert into cad_produto (id_produto, cd_produto, nm_produto, st_venda) values (6, 'A-6', 'Abraçadeira', 's');
insert into cad_produto (id_produto, cd_produto, nm_produto, st_venda) values (7, 'A-7', 'Anel', null);
insert into cad_produto_estoque values (3, 20);
insert into cad_produto_estoque values (4, 7);
insert into cad_produto_estoque values (5, 50);
insert into mov_nf_comercio (id_nf_comercio, id_tp_mov_estoque) values (1, 4);
insert into mov_nf_comercio (id_nf_comercio, id_tp_mov_estoque) values (2, 4);
insert into mov_nf_comercio (id_nf_comercio, id_tp_mov_estoque) values (3, 3);
insert into mov_nf_comercio (id_nf_comercio, id_tp_mov_estoque) values (4, 3);
insert into mov_nf_comercio (id_nf_comercio, id_tp_mov_estoque) values (5, 1);
insert into mov_nf_comercio_item (id_nf_comercio_item, id_nf_comercio, id_produto, qt_produto) values (1, 1, 3, 7.5);
insert into mov_nf_comercio_item (id_nf_comercio_item, id_nf_comercio, id_produto, qt_produto) values (2, 1, 2, 1);
insert into mov_nf_comercio_item (id_nf_comercio_item, id_nf_comercio, id_produto, qt_produto) values (3, 2, 2, 2);
insert into mov_nf_comercio_item (id_nf_comercio_item, id_nf_comercio, id_produto, qt_produto) values (4, 3, 3, 4);
insert into mov_nf_comercio_item (id_nf_comercio_item, id_nf_comercio, id_produto, qt_produto) values (5, 4, 3, 0.25);
insert into mov_nf_comercio_item (id_nf_comercio_item, id_nf_comercio, id_produto, qt_produto) values (6, 5, 4, 100);
insert into mov_nf_comercio_item (id_nf_comercio_item, id_nf_comercio, id_produto, qt_produto) values (7, 2, 5, 9);
insert into mov_nf_comercio_item (id_nf_comercio_item, id_nf_comercio, id_produto, qt_produto) values (8, 3, 4, null);
)";

const char* const kPreco = "R$ #,##0.00;\\(R$ #,##0.00\\)";  // as the file stores it

class ProdutosVenda : public teste::AmbientePlanilhas {
protected:
    void SetUp() override {
        AmbientePlanilhas::SetUp();
        banco.Executar(kProdutos);
    }
};

TEST_F(ProdutosVenda, PlanilhaComTitulosOrdemTextosPrecosEEstoque) {
    GerarPlanilhaProdutosVenda("Produtos para Venda", banco.Con());
    const PastaLida l = Ler(Arquivo("Produtos para Venda"));
    ASSERT_EQ(l.linhas, 5);
    ASSERT_EQ(l.colunas, 11);

    const char* titulos[] = {"Código", "Produto", "Fabricante", "Tipo",          "Grupo",        "Aplicação",
                             "Varejo", "Atacado", "Mínimo",     "Estoque Disp.", "Entrada Pend."};
    for (int c = 1; c <= 11; ++c) {
        const CelulaLida& t = l.Em(1, c);
        EXPECT_EQ(t.tipo, "texto") << c;
        EXPECT_EQ(t.texto, titulos[c - 1]) << c;
        EXPECT_TRUE(t.negrito) << c;
    }

    struct Produto {
        const char* textos[6];  // code, name, manufacturer, type, group, field
        double precos[3];       // retail, wholesale, minimum
        double estoque, entrada;
    };
    const Produto esperados[] = {
        {{"B-1", "Arruela", "", "", "", ""}, {0, 0, 0}, 0, 0},
        {{"C-2", "Broca", "FÁBRICA AÇÃO", "", "", ""}, {10, 9, 8}, -3, 0},
        {{"007", "Chave de fenda", "FÁBRICA AÇÃO", "Acabado", "Ferragens", "Construção"},
         {1234.5678, 0.0001, -2.5},
         12.5,
         4.25},
        {{"12,5", "Disco", "", "", "", ""}, {99999.9999, 1, 1}, 7, 0},
    };
    const std::string quantidade = kMascaraQuantidade;  // back in the file's notation
    int linha = 2;
    for (const Produto& p : esperados) {
        for (int c = 1; c <= 6; ++c) {
            const CelulaLida& cel = l.Em(linha, c);
            EXPECT_EQ(cel.tipo, "texto") << linha << "," << c;  // codes stay text, empty ones too
            EXPECT_EQ(cel.texto, p.textos[c - 1]) << linha << "," << c;
            EXPECT_FALSE(cel.negrito) << linha << "," << c;
        }
        for (int c = 7; c <= 9; ++c) {
            const CelulaLida& cel = l.Em(linha, c);
            EXPECT_EQ(cel.tipo, "numero") << linha << "," << c;
            EXPECT_EQ(cel.numero, p.precos[c - 7]) << linha << "," << c;  // exact to four places
            EXPECT_EQ(cel.formato, kPreco) << linha << "," << c;
        }
        const CelulaLida& estoque = l.Em(linha, 10);
        EXPECT_EQ(estoque.tipo, "numero") << linha;  // written as "12,5", stored as a number
        EXPECT_EQ(estoque.numero, p.estoque) << linha;
        EXPECT_EQ(estoque.formato, quantidade) << linha;
        const CelulaLida& entrada = l.Em(linha, 11);
        EXPECT_EQ(entrada.tipo, "numero") << linha;
        EXPECT_EQ(entrada.numero, p.entrada) << linha;
        EXPECT_EQ(entrada.formato, quantidade) << linha;
        ++linha;
    }
}

// The reference lookups themselves, on the fixture's cases.
TEST_F(ProdutosVenda, ConsultasDeEstoqueExatasEZeroQuandoNaoHaNada) {
    struct Caso {
        int produto;
        Decimal estoque, tipo3, tipo4;
    };
    const Caso casos[] = {
        {3, {200000, 4}, {42500, 4}, {75000, 4}},
        {1, {}, {}, {}},  // no stock row, no movements
        {2, {}, {}, {30000, 4}},
        {4, {70000, 4}, {}, {}},  // its only type-3 item has no quantity
        {99, {}, {}, {}},         // no such product
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(teste::ObterEstoqueAtual(c.produto, banco.Con()), c.estoque) << c.produto;
        EXPECT_EQ(teste::SomarMovimentoTipo3(c.produto, banco.Con()), c.tipo3) << c.produto;
        EXPECT_EQ(teste::SomarMovimentoTipo4(c.produto, banco.Con()), c.tipo4) << c.produto;
    }
}

// 300 more products over the fixture's: one in 9 not for sale, one in 5
// without a stock row and one in 7 with a NULL stock, stocks from -10 up with
// sixteenths, invoices of types 3, 4, 1 and none, items without a quantity,
// without a product or of a product that does not exist, and available
// stocks below zero.
const char* kProdutosGerados =
    "execute block as declare i integer = 100; begin while (i < 400) do begin "
    "insert into cad_produto (id_produto, cd_produto, nm_produto, id_fabrica, id_tp_produto, id_gr_produto, "
    "id_atividade, vl_venda, vl_atacado, vl_minimo, st_venda) values (:i, 'G-' || :i, 'Gerado ' || "
    "lpad(mod(:i * 37, 1000), 4, '0'), iif(mod(:i, 3) = 0, 30, null), iif(mod(:i, 4) = 0, 1, null), "
    "iif(mod(:i, 5) = 0, 1, null), iif(mod(:i, 6) = 0, 1, null), :i * 1.1111, iif(mod(:i, 2) = 0, null, :i), "
    "-:i / 3.0, iif(mod(:i, 9) = 0, 'N', 'S')); "
    "if (mod(:i, 5) > 0) then insert into cad_produto_estoque values (:i, iif(mod(:i, 7) = 0, null, "
    "mod(:i * 13, 50) - 10 + 0.0625 * mod(:i, 16))); "
    "insert into mov_nf_comercio (id_nf_comercio, id_tp_mov_estoque) values (:i, decode(mod(:i, 4), 0, 3, 1, 4, "
    "2, 1, null)); "
    "insert into mov_nf_comercio_item (id_nf_comercio_item, id_nf_comercio, id_produto, qt_produto) values "
    "(3 * :i, :i, 100 + mod(:i * 7, 300), iif(mod(:i, 11) = 0, null, 0.5 + mod(:i, 10))); "
    "insert into mov_nf_comercio_item (id_nf_comercio_item, id_nf_comercio, id_produto, qt_produto) values "
    "(3 * :i + 1, :i, 100 + mod(:i * 11, 300), 1 + mod(:i, 3) * 0.3333); "
    "insert into mov_nf_comercio_item (id_nf_comercio_item, id_nf_comercio, id_produto, qt_produto) values "
    "(3 * :i + 2, :i, iif(mod(:i, 13) = 0, null, 100 + mod(:i * 3, 400)), 7); "
    "i = i + 1; end end";

TEST_F(ProdutosVenda, IgualCelulaACelulaAsConsultasPorProdutoEmPoucosComandos) {
    banco.Executar(kProdutosGerados);
    const uint64_t antes = banco.Con().ComandosEnviados;
    GerarPlanilhaProdutosVenda("Produtos para Venda", banco.Con());
    // The list, the masks and the two stock statements, however many products.
    EXPECT_EQ(banco.Con().ComandosEnviados - antes, 4u);
    teste::GerarPlanilhaProdutosVendaPorProduto("Por Produto", banco.Con(), "Produtos para Venda");

    const PastaLida a = Ler(Arquivo("Produtos para Venda"));
    const PastaLida b = Ler(Arquivo("Por Produto"));
    const int produtos = std::stoi(banco.Texto("select count(*) from cad_produto where st_venda = 'S'"));
    ASSERT_EQ(produtos, 271);
    EXPECT_EQ(a.linhas, produtos + 1);
    EXPECT_EQ(a.linhas, b.linhas);
    EXPECT_EQ(a.colunas, b.colunas);
    EXPECT_EQ(a.larguras, b.larguras);
    ASSERT_EQ(a.celulas.size(), b.celulas.size());
    int negativos = 0;
    for (const auto& [onde, x] : a.celulas) {
        const auto y = b.celulas.find(onde);
        ASSERT_NE(y, b.celulas.end()) << onde.first << "," << onde.second;
        EXPECT_EQ(x.tipo, y->second.tipo) << onde.first << "," << onde.second;
        EXPECT_EQ(x.texto, y->second.texto) << onde.first << "," << onde.second;
        EXPECT_EQ(x.numero, y->second.numero) << onde.first << "," << onde.second;
        EXPECT_EQ(x.formato, y->second.formato) << onde.first << "," << onde.second;
        EXPECT_EQ(x.negrito, y->second.negrito) << onde.first << "," << onde.second;
        if (onde.second == 10 && x.numero < 0) ++negativos;
    }
    EXPECT_GT(negativos, 10);
    // Written as its rows streamed, the sheet is the very file the whole
    // fetch made.
    EXPECT_TRUE(teste::LerArquivo(Arquivo("Produtos para Venda")) == teste::LerArquivo(Arquivo("Por Produto")));
}

// A stock of 900 trillion less type-4 movements of -100 trillion is 10^15,
// beyond the 64 bits of a currency value: an error naming the cell, never a
// wrapped number in the sheet.
TEST_F(ProdutosVenda, EstoqueDisponivelQueNaoCabeEmMoedaEhErro) {
    banco.Executar(
        "update cad_produto_estoque set qt_estoque_atual = 900000000000000 where id_produto = 3;\n"
        "update mov_nf_comercio_item set qt_produto = -100000000000000 where id_nf_comercio_item = 1");
    try {
        GerarPlanilhaProdutosVenda("Produtos para Venda", banco.Con());
        ADD_FAILURE() << "o estoque disponível fora do limite foi escrito";
    } catch (const Erro& e) {
        EXPECT_STREQ(e.what(),
                     "Coluna Estoque Disp. na linha 4 (produto 007): O valor 1000000000000000 não cabe "
                     "num número de 64 bits com 4 casas decimais (limite de 922337203685477,5807 em "
                     "valor absoluto)");
    }
}

TEST_F(ProdutosVenda, SemProdutosParaVendaSoOsTitulos) {
    banco.Executar("update cad_produto set st_venda = 'N'");
    GerarPlanilhaProdutosVenda("Produtos para Venda", banco.Con());
    const PastaLida l = Ler(Arquivo("Produtos para Venda"));
    EXPECT_EQ(l.linhas, 1);
    EXPECT_EQ(l.colunas, 11);
    EXPECT_EQ(l.Em(1, 11).texto, "Entrada Pend.");
}

TEST_F(ProdutosVenda, UmaConsultaDeEstoqueQueFalhaEncerraAPlanilhaEMantemAAnterior) {
    teste::EscreverArquivo(Arquivo("Produtos para Venda"), "planilha anterior");
    banco.Executar("drop table cad_produto_estoque");
    try {
        GerarPlanilhaProdutosVenda("Produtos para Venda", banco.Con());
        ADD_FAILURE() << "a falha da consulta de estoque não chegou ao chamador";
    } catch (const ErroBanco& e) {
        EXPECT_NE(std::string(e.what()).find("CAD_PRODUTO_ESTOQUE"), std::string::npos) << e.what();
    }
    // Nothing of the failed sheet takes the name: the previous file stays
    // and no temporary is left.
    EXPECT_EQ(teste::LerArquivo(Arquivo("Produtos para Venda")), "planilha anterior");
    EXPECT_EQ(NomesNaPastaExcel(), std::set<std::string>{"Produtos para Venda.xls"});
}

// 70,000 products for sale: more than a sheet holds. The list goes on in
// "Plan1 (2)" with the title row again, every product once and in name
// order across both sheets, the prices in their format on both.
TEST_F(ProdutosVenda, MaisProdutosQueUmaPlanilhaContinuamNaSeguinte) {
    banco.Executar("update cad_produto set st_venda = 'N'");
    banco.Executar(
        "execute block as declare i integer = 1; begin while (i <= 70000) do begin insert into cad_produto "
        "(id_produto, cd_produto, nm_produto, vl_venda, st_venda) values (100000 + :i, :i, 'Produto ' || "
        "lpad(:i, 6, '0'), :i / 100.00, 'S'); i = i + 1; end end");
    GerarPlanilhaProdutosVenda("Produtos para Venda", banco.Con());
    const teste::Saida s = teste::RodarPython(R"py(
import sys, xlrd
book = xlrd.open_workbook(sys.argv[1], formatting_info=True)
err = []
if book.sheet_names() != ["Plan1", "Plan1 (2)"]: err.append(f"planilhas {book.sheet_names()}")
if [s.nrows for s in book.sheets()] != [65536, 70000 - 65535 + 1]: err.append(f"linhas {[s.nrows for s in book.sheets()]}")
i = 1
for sh in book.sheets():
    if sh.cell_value(0, 0) != "Código" or sh.cell_value(0, 10) != "Entrada Pend.": err.append(f"{sh.name}: títulos")
    for r in range(1, sh.nrows):
        if sh.cell_value(r, 1) != f"Produto {i:06d}" or sh.cell_value(r, 6) != i / 100:
            err.append(f"{sh.name} linha {r + 1}: {sh.row_values(r)[:7]}"); break
        i += 1
    fmt = book.format_map[book.xf_list[sh.cell_xf_index(1, 6)].format_key].format_str
    if fmt != '"R$ "#,##0.00;\\("R$ "#,##0.00\\)' and "R$" not in fmt: err.append(f"{sh.name}: formato {fmt}")
if sorted(book.sheets()[0].colinfo_map) != sorted(book.sheets()[1].colinfo_map) or any(
        book.sheets()[0].colinfo_map[c].width != book.sheets()[1].colinfo_map[c].width for c in book.sheets()[0].colinfo_map):
    err.append("larguras diferentes entre as planilhas")
print("\n".join(err) if err else "OK")
)py",
                                              "'" + Arquivo("Produtos para Venda") + "'");
    EXPECT_EQ(s.texto, "OK\n");
}

}  // namespace
}  // namespace revorar
