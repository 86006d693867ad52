// One pass of the publication cycle per report kind, end to end: the ERP
// database, the real query builder and sheet writers, a real FTP server. The
// workbook the server received is read back with xlrd and checked against
// rows computed here from the data the test inserted, not from our own
// statements.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "ambiente_ciclo.h"
#include "app/ciclo/geradores_planilhas.h"
#include "leitor_xlrd.h"
#include "libreoffice.h"
#include "platform/decimal.h"

namespace revorar {
namespace {

using namespace teste;

// Quantities and values in ten-thousandths, as NUMERIC(15,4) holds them.
std::string Num(int64_t v) { return Decimal{v, 4}.TextoCurto('.'); }
double Dbl(int64_t v) { return Decimal{v, 4}.ComoDouble(); }
std::string Txt(const char* s) { return s ? LiteralSql(s) : "NULL"; }
std::string Id(int id) { return id ? std::to_string(id) : "NULL"; }

// The masks of tab_parametro row 1 as the ERP stores them; the file holds
// them back in this notation.
const char* const kMascaraQuantidade = "#,##0.000";
const char* const kMascaraValor = "#,##0.00";
const char* const kMoeda = "\"R$ \"#,##0.00";                // a currency cell without a format
const char* const kPreco = "R$ #,##0.00;\\(R$ #,##0.00\\)";  // the price format as the file stores it

class PontaAPonta : public CicloTeste {
protected:
    PontaAPonta() : CicloTeste(BancoTeste::Opcoes{.catalogo = true}) {
        TemposCurtos(publicacao);
        banco.Executar(std::string("insert into tab_parametro (id_parametro, nm_empresa, fm_mascara_quantidade, "
                                   "fm_mascara_valor) values (1, 'Velmora', '") +
                       kMascaraQuantidade + "', '" + kMascaraValor + "')");
    }

    // One tick of the timer, timed by the workstation's clock around it.
    void Passagem() {
        antes_ = RelogioSistema().Agora();
        publicacao.Timer1Timer();
        depois_ = RelogioSistema().Agora();
    }

    // The server logged the store and the size check of the file under its
    // temporary name and the rename over the report's, holds the bytes
    // written here, and xlrd reads them.
    PastaLida Recebida(const std::string& nome) {
        const std::string arquivo = nome + ".xls";
        const std::vector<std::string> comandos = ftp->Comandos();
        const auto tem = [&](const std::string& c) {
            return std::find(comandos.begin(), comandos.end(), c) != comandos.end();
        };
        const auto stor = std::find_if(comandos.begin(), comandos.end(),
                                       [&](const std::string& c) { return c.starts_with("STOR ." + arquivo + "."); });
        EXPECT_NE(stor, comandos.end()) << ::testing::PrintToString(comandos);
        const std::string temporario = stor == comandos.end() ? "" : stor->substr(5);
        EXPECT_TRUE(tem("SIZE " + temporario)) << ::testing::PrintToString(comandos);
        EXPECT_TRUE(tem("RNFR " + temporario)) << ::testing::PrintToString(comandos);
        EXPECT_TRUE(tem("RNTO " + arquivo)) << ::testing::PrintToString(comandos);
        EXPECT_EQ(LerArquivo(NoServidor(arquivo)), LerArquivo(Local(nome)));
        PastaLida l = LerComXlrd(NoServidor(arquivo));
        EXPECT_EQ(l.erro, "");
        return l;
    }

    // The next publication, and the last one from the database server's
    // clock (the embedded engine shares this machine's) during the pass.
    void ExpectPublicado(int id, const std::string& proxima) {
        EXPECT_EQ(Carimbo(id, "dh_proxima_public"), proxima);
        Consulta q(banco.Con());
        q.Abrir("select dh_ultima_public from tab_relatorio where id_relatorio = " + std::to_string(id));
        const Campo ultima = q.Valor(0, "dh_ultima_public");
        ASSERT_FALSE(ultima.EhNulo());
        const int64_t folga = DataHora::kTicksPorSegundo;
        EXPECT_GE(ultima.ComoDataHora().Ticks(), antes_.Ticks() - folga) << ultima.ComoTexto();
        EXPECT_LE(ultima.ComoDataHora().Ticks(), depois_.Ticks() + folga) << ultima.ComoTexto();
    }

    void ExpectTitulos(const PastaLida& l, const std::vector<std::string>& titulos) {
        for (size_t k = 0; k < titulos.size(); ++k) {
            const CelulaLida& t = l.Em(1, static_cast<int>(k) + 1);
            EXPECT_EQ(t.tipo, "texto") << k;
            EXPECT_EQ(t.texto, titulos[k]) << k;
            EXPECT_TRUE(t.negrito) << k;
        }
    }

    // The cycle with the real builders (the fixture's own `ciclo` has the
    // recording ones).
    GeradoresPlanilhas planilhas;
    CicloPublicacao publicacao{banco.Con(), painel, relogio, planilhas, mensagens};

private:
    DataHora antes_, depois_;
};

// ---------------------------------------------------------------------------
// The sales report: customers, sellers, natures of operation, products and
// invoices, with the invoices as a table that both fills the database and
// gives the expected rows.

struct Cliente {
    int id;
    const char* nome;
    const char* ufCobranca;  // state of the billing address
    const char* ufEntrega;   // state of the delivery address
};
const Cliente kClientes[] = {
    {10, "Ana Ferragens Ltda", "SP", "RJ"},
    {11, "Bruno & Cia", "RJ", "SP"},  // delivers in SP, bills in RJ: filtered out
    {12, "Casa D'Água", "SP", "SP"},
};

struct Natureza {
    int id;
    const char* nome;
    const char* venda;
    const char* devolucao;
    const char* bonificacao;
};
const Natureza kNaturezas[] = {
    {1, "Venda de mercadoria", "S", "N", "N"},
    {2, "Devolução de venda", "N", "S", "N"},
    {3, "Bonificação", "N", "N", "S"},
};

const std::map<int, std::string> kVendedores = {{20, "Vera Vendas"}, {21, "Otávio Ramos"}};
const std::map<int, std::string> kProdutos = {{40, "Parafuso"}, {41, "Tinta"}, {42, "Lixa"}};

struct Item {
    int produto;
    int64_t quantidade, valor;
};
struct Nota {
    int id, empresa, cliente, vendedor, natureza, situacao;
    const char* devolvido;
    int ano, mes, dia;
    std::vector<Item> itens;
};
const Nota kNotas[] = {
    {101, 1, 10, 20, 1, 3, "N", 2024, 1, 1, {{40, 20000, 600000}, {41, 10000, 355000}}},  // first day of the period
    {102, 1, 10, 20, 1, 5, "N", 2024, 1, 20, {{40, 15000, 451234}}},
    {103, 1, 12, 0, 1, 3, "N", 2024, 3, 21, {{42, 100000, 355000}, {40, 40000, 1200000}}},  // today; no seller
    {104, 1, 12, 21, 1, 3, "N", 2024, 2, 10, {{41, 30000, 1065000}}},
    {113, 1, 10, 20, 1, 5, "N", 2024, 3, 5, {{40, 2500, 75000}}},
    {105, 1, 11, 20, 1, 3, "N", 2024, 2, 1, {{40, 1000000, 30000000}}},  // customer billed in RJ
    {106, 1, 10, 20, 2, 3, "N", 2024, 2, 1, {{40, 70000, 2100000}}},     // a return, not a sale
    {112, 1, 12, 21, 3, 3, "N", 2024, 2, 10, {{41, 10000, 500000}}},     // a bonus, not a sale
    {107, 1, 10, 20, 1, 3, "S", 2024, 2, 2, {{41, 80000, 2800000}}},     // returned
    {108, 1, 10, 20, 1, 1, "N", 2024, 2, 3, {{41, 90000, 3150000}}},     // state 1
    {109, 1, 10, 20, 1, 3, "N", 2023, 12, 31, {{40, 110000, 3300000}}},  // before the period
    {110, 1, 10, 20, 1, 3, "N", 2024, 3, 22, {{40, 120000, 3600000}}},   // after it
    {111, 2, 10, 20, 1, 3, "N", 2024, 2, 5, {{40, 130000, 3900000}}},    // another company
};

std::string DadosDeVendas() {
    std::string s =
        "insert into cad_pessoa (id_pessoa, nm_pessoa, nm_pesquisa) values (1, 'Velmora Matriz', 'MATRIZ');\n"
        "insert into cad_pessoa (id_pessoa, nm_pessoa, nm_pesquisa) values (2, 'Velmora Filial', 'FILIAL');\n"
        "insert into tab_cidade values (1, 'São Paulo', 'SP');\n"
        "insert into tab_cidade values (2, 'Rio de Janeiro', 'RJ');\n";
    int endereco = 1;
    for (const Cliente& c : kClientes) {
        s += "insert into cad_pessoa (id_pessoa, nm_pessoa, nm_pesquisa, st_cliente) values (" + std::to_string(c.id) +
             ", " + Txt(c.nome) + ", " + Txt(c.nome) + ", 'S');\n";
        const auto cidade = [](const char* uf) { return std::string(uf) == "SP" ? "1" : "2"; };
        s += "insert into cad_end_pessoa (id_end_pessoa, id_pessoa, id_cidade, st_fatura, st_entrega) values (" +
             std::to_string(endereco++) + ", " + std::to_string(c.id) + ", " + cidade(c.ufCobranca) + ", 'S', 'N');\n";
        s += "insert into cad_end_pessoa (id_end_pessoa, id_pessoa, id_cidade, st_fatura, st_entrega) values (" +
             std::to_string(endereco++) + ", " + std::to_string(c.id) + ", " + cidade(c.ufEntrega) + ", 'N', 'S');\n";
    }
    for (const auto& [id, nome] : kVendedores)
        s += "insert into cad_pessoa (id_pessoa, nm_pessoa, nm_pesquisa, st_vendedor) values (" + std::to_string(id) +
             ", " + Txt(nome.c_str()) + ", " + Txt(nome.c_str()) + ", 'S');\n";
    for (const Natureza& n : kNaturezas)
        s += "insert into tab_nat_operacao (id_nat_operacao, nm_nat_operacao, st_venda, st_devolucao, "
             "st_bonificacao) values (" +
             std::to_string(n.id) + ", " + Txt(n.nome) + ", " + Txt(n.venda) + ", " + Txt(n.devolucao) + ", " +
             Txt(n.bonificacao) + ");\n";
    for (const auto& [id, nome] : kProdutos)
        s += "insert into cad_produto (id_produto, cd_produto, nm_produto) values (" + std::to_string(id) + ", 'P-" +
             std::to_string(id) + "', " + Txt(nome.c_str()) + ");\n";
    int item = 1;
    for (const Nota& n : kNotas) {
        char data[16];
        std::snprintf(data, sizeof data, "%04d-%02d-%02d", n.ano, n.mes, n.dia);
        s += "insert into mov_nf_comercio (id_nf_comercio, no_nf, id_empresa, id_destinatario_remetente, id_vendedor, "
             "id_nat_operacao, id_st_nf, st_devolvido, dt_emissao) values (" +
             std::to_string(n.id) + ", " + std::to_string(n.id + 9000) + ", " + std::to_string(n.empresa) + ", " +
             std::to_string(n.cliente) + ", " + Id(n.vendedor) + ", " + std::to_string(n.natureza) + ", " +
             std::to_string(n.situacao) + ", " + Txt(n.devolvido) + ", '" + data + "');\n";
        for (const Item& i : n.itens)
            s += "insert into mov_nf_comercio_item (id_nf_comercio_item, id_nf_comercio, id_produto, qt_produto, "
                 "vl_total) values (" +
                 std::to_string(item++) + ", " + std::to_string(n.id) + ", " + std::to_string(i.produto) + ", " +
                 Num(i.quantidade) + ", " + Num(i.valor) + ");\n";
    }
    return s;
}

// Report 5 of company 1 over two months: seller, customer, product, month,
// quantity and value; customers billed in SP and sales natures only; the
// biggest value first, then the product's name. The columns are inserted
// out of order: only no_coluna orders them.
const char* const kRelatorioVendas = R"(
insert into tab_relatorio_coluna values (51, 5, 37, 6);
insert into tab_relatorio_coluna values (52, 5, 2, 2);
insert into tab_relatorio_coluna values (53, 5, 35, 4);
insert into tab_relatorio_coluna values (54, 5, 11, 1);
insert into tab_relatorio_coluna values (55, 5, 25, 5);
insert into tab_relatorio_coluna values (56, 5, 27, 3);
insert into tab_relatorio_parametro (id_relatorio_parametro, id_relatorio, id_relatorio_filtro, sg_estado) values (1, 5, 17, 'SP');
insert into tab_relatorio_parametro (id_relatorio_parametro, id_relatorio, id_relatorio_filtro, id_opcao_filtro) values (2, 5, 41, 1);
insert into tab_relatorio_ordem values (1, 5, 37, 1, 'S');
insert into tab_relatorio_ordem values (2, 5, 27, 2, 'N');
)";

struct LinhaVenda {
    std::string vendedor, cliente, produto;
    int mes;
    int64_t quantidade, valor;
};

// What the report must show, worked out from the tables above: the period
// 1 January to 21 March 2024 (two months back from 21 March), company 1,
// invoices in state 3 or 5 and not returned, customers billed in SP, natures
// marked as sales; grouped by seller, customer, product and month.
std::vector<LinhaVenda> VendasEsperadas() {
    const DataHora inicio = DataHora::De(2024, 1, 1), fim = DataHora::De(2024, 3, 21);
    std::map<std::tuple<std::string, std::string, std::string, int>, std::pair<int64_t, int64_t>> grupos;
    for (const Nota& n : kNotas) {
        const DataHora emissao = DataHora::De(n.ano, n.mes, n.dia);
        const Cliente& c = *std::find_if(std::begin(kClientes), std::end(kClientes),
                                         [&](const Cliente& x) { return x.id == n.cliente; });
        const Natureza& o = *std::find_if(std::begin(kNaturezas), std::end(kNaturezas),
                                          [&](const Natureza& x) { return x.id == n.natureza; });
        if (n.empresa != 1 || emissao < inicio || fim < emissao || std::string(n.devolvido) == "S" ||
            (n.situacao != 3 && n.situacao != 5) || std::string(c.ufCobranca) != "SP" || std::string(o.venda) != "S")
            continue;
        const std::string vendedor = n.vendedor ? kVendedores.at(n.vendedor) : "";
        for (const Item& i : n.itens) {
            auto& g = grupos[{vendedor, c.nome, kProdutos.at(i.produto), n.mes}];
            g.first += i.quantidade;
            g.second += i.valor;
        }
    }
    std::vector<LinhaVenda> r;
    for (const auto& [k, v] : grupos)
        r.push_back({std::get<0>(k), std::get<1>(k), std::get<2>(k), std::get<3>(k), v.first, v.second});
    std::sort(r.begin(), r.end(), [](const LinhaVenda& a, const LinhaVenda& b) {
        return a.valor != b.valor ? a.valor > b.valor : a.produto < b.produto;
    });
    return r;
}

TEST_F(PontaAPonta, RelatorioDeVendasDoBancoAoServidorFtp) {
    banco.Executar(DadosDeVendas() + kRelatorioVendas);
    Inserir({.id = 5,
             .nome = "Vendas SP por vendedor",
             .tipo = 1,
             .meses = 2,
             .hora = "18:30",
             .proxima = "2024-03-21 08:00:00",
             .ultima = "2024-03-20 18:30:00",
             .empresa = 1});
    Passagem();

    EXPECT_EQ(painel.Notas(), std::vector<std::string>{});
    const PastaLida l = Recebida("Vendas SP por vendedor");
    const std::vector<LinhaVenda> esperadas = VendasEsperadas();
    // The fixture is built so the filters and both sort keys matter: six
    // groups, two of them tied on value.
    ASSERT_EQ(esperadas.size(), 6u);
    const int n = static_cast<int>(esperadas.size());
    EXPECT_EQ(l.linhas, n + 2);
    EXPECT_EQ(l.colunas, 6);
    ExpectTitulos(l, {"Vendedor", "Cliente", "Produto", "Mês", "Quantidade", "Valor Itens"});

    int64_t quantidade = 0, valor = 0;
    for (int k = 0; k < n; ++k) {
        const LinhaVenda& e = esperadas[static_cast<size_t>(k)];
        const int r = k + 2;
        const std::string textos[] = {e.vendedor, e.cliente, e.produto, std::to_string(e.mes)};
        for (int c = 1; c <= 4; ++c) {  // the month is a SMALLINT: text, as every integer
            EXPECT_EQ(l.Em(r, c).tipo, "texto") << r << "," << c;
            EXPECT_EQ(l.Em(r, c).texto, textos[c - 1]) << r << "," << c;
            EXPECT_FALSE(l.Em(r, c).negrito) << r << "," << c;
        }
        EXPECT_EQ(l.Em(r, 5).tipo, "numero") << r;
        EXPECT_EQ(l.Em(r, 5).numero, Dbl(e.quantidade)) << r;
        EXPECT_EQ(l.Em(r, 5).formato, kMascaraQuantidade) << r;
        EXPECT_EQ(l.Em(r, 6).tipo, "numero") << r;
        EXPECT_EQ(l.Em(r, 6).numero, Dbl(e.valor)) << r;
        EXPECT_EQ(l.Em(r, 6).formato, kMoeda) << r;
        quantidade += e.quantidade;
        valor += e.valor;
    }

    const int t = n + 2;
    EXPECT_EQ(l.Em(t, 1).texto, "TOTAL:");
    EXPECT_TRUE(l.Em(t, 1).negrito);
    for (int c = 2; c <= 4; ++c) EXPECT_FALSE(l.Tem(t, c)) << c;
    const std::string soma = "=SUM(R[-" + std::to_string(n) + "]C:R[-1]C)";
    EXPECT_EQ(l.formulas, (std::map<std::pair<int, int>, std::string>{{{t, 5}, soma}, {{t, 6}, soma}}));
    EXPECT_DOUBLE_EQ(l.Em(t, 5).numero, Dbl(quantidade));
    EXPECT_DOUBLE_EQ(l.Em(t, 6).numero, Dbl(valor));
    EXPECT_TRUE(l.Em(t, 5).negrito);
    EXPECT_TRUE(l.Em(t, 6).negrito);

    // 18:30 has not yet come at 08:03: today's.
    ExpectPublicado(5, "21.03.2024 18:30:00");

    // A printed page says what it is: the report, the period it covers and
    // when the pass built it (the page header; the cells hold none of it).
    if (!teste::LibreOfficeInstalado()) GTEST_SKIP() << "LibreOffice (soffice) não está instalado";
    const std::string recebida = NoServidor("Vendas SP por vendedor.xls");
    const auto impresso = teste::ImpressoPeloLibreOffice({recebida}, "pt_BR.UTF-8");
    ASSERT_EQ(impresso.count(""), 0u) << impresso.begin()->second;
    const Periodo periodo = CalcularPeriodo(relogio.agora, 2);
    for (const std::string& trecho :
         {std::string("Vendas SP por vendedor"),
          "Período: " + periodo.inicio.Formatar("dd/mm/yyyy") + " a " + periodo.fim.Formatar("dd/mm/yyyy"),
          std::string("Gerada em 21/03/2024 08:03")})
        EXPECT_NE(impresso.at(recebida).find(trecho), std::string::npos) << trecho << "\n" << impresso.at(recebida);
}

// ---------------------------------------------------------------------------
// The products-for-sale report: products for sale and not, stock rows, and
// stock movements of the types that count (3 pending entries, 4 reserved)
// and of one that does not.

struct Produto {
    int id;
    const char* codigo;
    const char* nome;
    bool classificado;  // manufacturer, type, group and field of application filled
    int64_t varejo, atacado, minimo;
    const char* venda;
    std::optional<int64_t> estoque;
};
const Produto kListaProdutos[] = {
    {3, "007", "Chave de fenda", true, 129000, 115000, 100000, "S", 200000},
    {1, "B-1", "Arruela", false, 3500, 3000, 2500, "S", std::nullopt},
    {5, "A-5", "Alicate", true, 450000, 400000, 380000, "N", 500000},
    {2, "C-2", "Broca 6 mm", true, 180000, 162000, 150000, "S", 50000},
    {6, "A-6", "Abraçadeira", false, 10000, 10000, 10000, nullptr, 100000},
    {4, "D-4", "Disco de corte", false, 75000, 70000, 68000, "S", 70000},
};

struct Movimento {
    int nota, tipo, produto;
    int64_t quantidade;
};
const Movimento kMovimentos[] = {
    {1, 4, 3, 75000}, {1, 4, 2, 10000}, {2, 4, 2, 20000},   {7, 4, 1, 5000},  {6, 4, 5, 90000}, {3, 3, 3, 40000},
    {3, 3, 4, 20000}, {4, 3, 3, 2500},  {5, 1, 4, 1000000}, {5, 1, 1, 30000},  // a type that counts for nothing
};

std::string DadosDeProdutos() {
    std::string s =
        "insert into cad_pessoa (id_pessoa, nm_pessoa, nm_pesquisa, st_fabricante) values "
        "(30, 'Fábrica Ação Ltda', 'FÁBRICA AÇÃO', 'S');\n"
        "insert into tab_tipo_produto values (1, 'Acabado');\n"
        "insert into tab_grupo_produto values (1, 'Ferragens');\n"
        "insert into tab_atividade values (1, 'Construção');\n";
    for (const Produto& p : kListaProdutos) {
        const std::string ref = p.classificado ? "1" : "NULL";
        s += "insert into cad_produto (id_produto, cd_produto, nm_produto, id_fabrica, id_tp_produto, id_gr_produto, "
             "id_atividade, vl_venda, vl_atacado, vl_minimo, st_venda) values (" +
             std::to_string(p.id) + ", " + Txt(p.codigo) + ", " + Txt(p.nome) + ", " +
             (p.classificado ? "30" : "NULL") + ", " + ref + ", " + ref + ", " + ref + ", " + Num(p.varejo) + ", " +
             Num(p.atacado) + ", " + Num(p.minimo) + ", " + Txt(p.venda) + ");\n";
        if (p.estoque)
            s += "insert into cad_produto_estoque values (" + std::to_string(p.id) + ", " + Num(*p.estoque) + ");\n";
    }
    std::map<int, int> notas;  // invoice -> movement type
    for (const Movimento& m : kMovimentos) notas[m.nota] = m.tipo;
    for (const auto& [nota, tipo] : notas)
        s += "insert into mov_nf_comercio (id_nf_comercio, id_tp_mov_estoque) values (" + std::to_string(nota) + ", " +
             std::to_string(tipo) + ");\n";
    int item = 1;
    for (const Movimento& m : kMovimentos)
        s += "insert into mov_nf_comercio_item (id_nf_comercio_item, id_nf_comercio, id_produto, qt_produto) values (" +
             std::to_string(item++) + ", " + std::to_string(m.nota) + ", " + std::to_string(m.produto) + ", " +
             Num(m.quantidade) + ");\n";
    return s;
}

TEST_F(PontaAPonta, ListaDeProdutosParaVendaDoBancoAoServidorFtp) {
    banco.Executar(DadosDeProdutos());
    // Due at this very minute: equal counts as due.
    Inserir({.id = 2,
             .nome = "Produtos para Venda",
             .tipo = 2,
             .hora = "07:15",
             .proxima = "2024-03-21 08:03:00",
             .ultima = "2024-03-20 07:15:00"});
    Passagem();

    EXPECT_EQ(painel.Notas(), std::vector<std::string>{});
    const PastaLida l = Recebida("Produtos para Venda");

    // Products for sale by name; stock less reserved (type 4), pending entries (type 3).
    std::vector<const Produto*> esperados;
    for (const Produto& p : kListaProdutos)
        if (p.venda && std::string(p.venda) == "S") esperados.push_back(&p);
    std::sort(esperados.begin(), esperados.end(),
              [](const Produto* a, const Produto* b) { return std::string(a->nome) < b->nome; });
    ASSERT_EQ(esperados.size(), 4u);
    EXPECT_EQ(l.linhas, 5);
    EXPECT_EQ(l.colunas, 11);
    ExpectTitulos(l, {"Código", "Produto", "Fabricante", "Tipo", "Grupo", "Aplicação", "Varejo", "Atacado", "Mínimo",
                      "Estoque Disp.", "Entrada Pend."});

    int r = 2;
    for (const Produto* p : esperados) {
        const bool c = p->classificado;
        const std::string textos[] = {p->codigo,
                                      p->nome,
                                      c ? "FÁBRICA AÇÃO" : "",
                                      c ? "Acabado" : "",
                                      c ? "Ferragens" : "",
                                      c ? "Construção" : ""};
        for (int k = 1; k <= 6; ++k) {
            EXPECT_EQ(l.Em(r, k).tipo, "texto") << r << "," << k;
            EXPECT_EQ(l.Em(r, k).texto, textos[k - 1]) << r << "," << k;
            EXPECT_FALSE(l.Em(r, k).negrito) << r << "," << k;
        }
        const int64_t precos[] = {p->varejo, p->atacado, p->minimo};
        for (int k = 7; k <= 9; ++k) {
            EXPECT_EQ(l.Em(r, k).tipo, "numero") << r << "," << k;
            EXPECT_EQ(l.Em(r, k).numero, Dbl(precos[k - 7])) << r << "," << k;
            EXPECT_EQ(l.Em(r, k).formato, kPreco) << r << "," << k;
        }
        int64_t disponivel = p->estoque.value_or(0), pendente = 0;
        for (const Movimento& m : kMovimentos) {
            if (m.produto != p->id) continue;
            if (m.tipo == 4) disponivel -= m.quantidade;
            if (m.tipo == 3) pendente += m.quantidade;
        }
        EXPECT_EQ(l.Em(r, 10).tipo, "numero") << r;  // written as text, stored as a number
        EXPECT_EQ(l.Em(r, 10).numero, Dbl(disponivel)) << r;
        EXPECT_EQ(l.Em(r, 10).formato, kMascaraQuantidade) << r;
        EXPECT_EQ(l.Em(r, 11).tipo, "numero") << r;
        EXPECT_EQ(l.Em(r, 11).numero, Dbl(pendente)) << r;
        EXPECT_EQ(l.Em(r, 11).formato, kMascaraQuantidade) << r;
        ++r;
    }
    EXPECT_TRUE(l.formulas.empty());

    // 07:15 has passed at 08:03: tomorrow's.
    ExpectPublicado(2, "22.03.2024 07:15:00");
}

// A sales report whose statement the database rejects (a column whose field
// code has no catalogue row leaves an empty expression): the note shows the
// database's own message, nothing is sent, the report keeps both time stamps,
// and the next report of the pass is still built and published on the same
// connection.
TEST_F(PontaAPonta, EnunciadoRecusadoPeloBancoFicaPendenteEOProximoEPublicado) {
    banco.Executar(DadosDeProdutos() + R"(
insert into tab_relatorio_coluna values (31, 3, 27, 1);
insert into tab_relatorio_coluna values (32, 3, 99, 2);
)");
    Inserir({.id = 3,
             .nome = "A vendas com campo sem catálogo",
             .tipo = 1,
             .meses = 1,
             .hora = "18:30",
             .proxima = "2024-03-21 08:00:00",
             .ultima = "2024-03-20 18:30:00"});
    Inserir({.id = 2, .nome = "Produtos para Venda", .tipo = 2, .hora = "07:15", .proxima = "2024-03-21 08:00:00"});
    Passagem();

    const std::vector<std::string> notas = painel.Notas();
    ASSERT_EQ(notas.size(), 2u);  // the failure, and again once the pass has ended
    EXPECT_EQ(notas[1], notas[0]);
    // The engine's words as they came, after what they mean.
    EXPECT_TRUE(notas[0].starts_with(
        "O banco de dados recusou o comando SQL (detalhe: Dynamic SQL Error\n-SQL error code = -104\n-Token unknown"))
        << notas[0];
    EXPECT_TRUE(notas[0].ends_with("\n-From)")) << notas[0];
    EXPECT_FALSE(std::filesystem::exists(NoServidor("A vendas com campo sem catálogo.xls")));
    for (const std::string& c : ftp->Comandos()) EXPECT_EQ(c.find("A vendas"), std::string::npos) << c;
    EXPECT_EQ(Carimbo(3, "dh_proxima_public"), "21.03.2024 08:00:00");
    EXPECT_EQ(Carimbo(3, "dh_ultima_public"), "20.03.2024 18:30:00");

    EXPECT_EQ(Recebida("Produtos para Venda").linhas, 5);
    ExpectPublicado(2, "22.03.2024 07:15:00");
}

}  // namespace
}  // namespace revorar
