// Whole workbooks written through PastaContinua, the writer the report
// sheets use, and read back by xlrd (and by Gnumeric, which must read the
// same values without a warning): cell types and values, number format
// strings, bold, the totals' cached results and formats, column widths,
// limits and misuse.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "conferir_gnumeric.h"
#include "leitor_xlrd.h"
#include "pasta_temporaria.h"
#include "platform/erro.h"
#include "sheet/xls/pasta_continua.h"

namespace revorar::xls {
namespace {

using teste::PastaLida;

class XlsPasta : public ::testing::Test {
protected:
    std::string Arquivo(const std::string& nome = "p.xls") const { return pasta_ / nome; }
    PastaLida SalvarELer(PastaContinua& p, const std::string& nome = "p.xls") {
        p.Salvar();
        PastaLida l = teste::LerComXlrd(Arquivo(nome));
        EXPECT_EQ(l.erro, "");
        EXPECT_EQ(teste::ConferirComGnumeric(Arquivo(nome)), "") << nome;
        return l;
    }
    teste::PastaTemporaria pasta_;
};

TEST_F(XlsPasta, TextoComoUmaPlanilhaOGuardaria) {
    struct Caso {
        const char* entrada;
        const char* tipo;
        const char* texto;
        double numero;
    };
    const Caso casos[] = {
        {"'00000042", "texto", "00000042", 0},  // apostrophe: text, zeros kept
        {"'", "texto", "", 0},                  // apostrophe alone: empty text
        {"'12,5", "texto", "12,5", 0},
        {"12,5", "numero", "", 12.5},  // Brazilian notation: a number
        {"-3", "numero", "", -3},
        {"7", "numero", "", 7},
        {"1.234.567,89", "numero", "", 1234567.89},
        {"0042", "numero", "", 42},
        {"1.5", "texto", "1.5", 0},  // not Brazilian notation: text
        {"Código", "texto", "Código", 0},
        {"TOTAL:", "texto", "TOTAL:", 0},
        {"Aplicação Mínimo Estoque Disp.", "texto", "Aplicação Mínimo Estoque Disp.", 0},
        {"Preço € 5 — ok", "texto", "Preço € 5 — ok", 0},  // beyond U+00FF: UTF-16 in the file
        {"Linha 1\nLinha 2\tfim", "texto", "Linha 1\nLinha 2\tfim", 0},
        {"Fabricante \xC1gua", "texto", "Fabricante Água", 0},  // not UTF-8: read as Windows-1252
    };
    PastaContinua p(Arquivo());
    for (const Caso& c : casos) {
        p.LinhaDados();
        p.Texto(2, c.entrada);
    }
    const PastaLida l = SalvarELer(p);
    int linha = 1;
    for (const Caso& c : casos) {
        const teste::CelulaLida& cel = l.Em(linha++, 2);
        EXPECT_EQ(cel.tipo, c.tipo) << c.entrada;
        EXPECT_EQ(cel.texto, c.texto) << c.entrada;
        EXPECT_EQ(cel.numero, c.numero) << c.entrada;
        EXPECT_EQ(cel.formato, "General") << c.entrada;
    }
}

TEST_F(XlsPasta, DataMoedaEDoubleComSeusFormatos) {
    PastaContinua p(Arquivo());
    const std::function<void()> valores[] = {
        [&] { p.Double(1, 1.0 / 3); },
        [&] { p.Data(1, DataHora::De(2024, 3, 5)); },
        [&] { p.Data(1, DataHora::De(2024, 3, 5, 8, 30)); },
        [&] {
            p.Moeda(1, Decimal{123456789, 4});
        },
        [&] {
            p.Moeda(1, Decimal{15, 1});
        },
        [&] {
            p.Moeda(1, Decimal{-123456, 6});
        },  // rounded to four places
        [&] { p.Double(1, -0.0005); },
    };
    for (const auto& v : valores) {
        p.LinhaDados();
        v();
    }
    const PastaLida l = SalvarELer(p);
    struct Caso {
        int linha;
        const char* tipo;
        double valor;
        const char* formato;
    };
    const Caso casos[] = {
        {1, "numero", 1.0 / 3, "General"},
        {2, "data", 45356, "dd/mm/yyyy"},
        {3, "data", 45356 + 8.5 / 24, "dd/mm/yyyy hh:mm:ss"},
        {4, "numero", 12345.6789, "\"R$ \"#,##0.00"},
        {5, "numero", 1.5, "\"R$ \"#,##0.00"},
        {6, "numero", -0.1235, "\"R$ \"#,##0.00"},
        {7, "numero", -0.0005, "General"},
    };
    for (const Caso& c : casos) {
        const teste::CelulaLida& cel = l.Em(c.linha, 1);
        EXPECT_EQ(cel.tipo, c.tipo) << c.linha;
        EXPECT_DOUBLE_EQ(cel.numero, c.valor) << c.linha;
        EXPECT_EQ(cel.formato, c.formato) << c.linha;
        EXPECT_FALSE(cel.negrito) << c.linha;
    }
}

TEST_F(XlsPasta, FormatoValorENegritoEmQualquerOrdem) {
    using Passo = std::function<void(PastaContinua&)>;
    const Passo formato = [](PastaContinua& p) { p.Formato(3, "###.##0,00"); };
    const Passo valor = [](PastaContinua& p) { p.Double(3, 1234.5); };
    const Passo negrito = [](PastaContinua& p) { p.Negrito(3); };
    const std::vector<std::vector<Passo>> ordens = {
        {formato, valor, negrito}, {formato, negrito, valor}, {valor, formato, negrito},
        {valor, negrito, formato}, {negrito, formato, valor}, {negrito, valor, formato},
    };
    PastaContinua p(Arquivo());
    for (const std::vector<Passo>& ordem : ordens) {
        p.LinhaDados();
        for (const Passo& passo : ordem) passo(p);
    }
    // A format set before a date or currency value wins over their defaults;
    // one set after replaces them.
    const std::function<void()> outros[] = {
        [&] {
            p.Formato(1, "##0,0%");
            p.Data(1, DataHora::De(2024, 1, 1));
        },
        [&] {
            p.Moeda(1, Decimal{5, 0});
            p.Formato(1, "#.##0,000");
        },
        [&] {
            p.Formato(1, "");  // an empty mask: General, so currency gets its own
            p.Moeda(1, Decimal{5, 0});
        },
        [&] { p.Negrito(1); },  // bold without a value: an empty, bold cell
        [&] {
            p.Formato(1, "R$ #.##0,00;\\(R$ #.##0,00\\)");
            p.Moeda(1, Decimal{-12345678, 4});
        },
    };
    for (const auto& o : outros) {
        p.LinhaDados();
        o();
    }
    const PastaLida l = SalvarELer(p);
    for (size_t i = 0; i < ordens.size(); ++i) {
        const teste::CelulaLida& c = l.Em(static_cast<int>(i + 1), 3);
        EXPECT_EQ(c.tipo, "numero") << "ordem " << i;
        EXPECT_EQ(c.numero, 1234.5) << "ordem " << i;
        EXPECT_EQ(c.formato, "###,##0.00") << "ordem " << i;
        EXPECT_TRUE(c.negrito) << "ordem " << i;
    }
    EXPECT_EQ(l.Em(7, 1).formato, "##0.0%");
    EXPECT_EQ(l.Em(7, 1).numero, 45292);
    EXPECT_EQ(l.Em(8, 1).formato, "#,##0.000");
    EXPECT_EQ(l.Em(9, 1).formato, "\"R$ \"#,##0.00");
    EXPECT_EQ(l.Em(10, 1).tipo, "vazia");
    EXPECT_TRUE(l.Em(10, 1).negrito);
    EXPECT_EQ(l.Em(11, 1).formato, "R$ #,##0.00;\\(R$ #,##0.00\\)");
    EXPECT_EQ(l.Em(11, 1).numero, -1234.5678);
}

// The totals row sums every data row of its column: numbers of every kind
// count, texts and empty cells do not; the computed total is the formula's
// cached result.
TEST_F(XlsPasta, SomaGuardaOTotalCalculado) {
    PastaContinua p(Arquivo());
    p.LinhaDados();
    p.Texto(1, "'A");
    p.Double(3, 10.25);
    p.Texto(4, "'7");
    p.LinhaDados();
    p.Moeda(3, Decimal{55000, 4});
    p.Double(4, 2);
    p.LinhaDados();
    p.Texto(3, "12,5");
    p.LinhaTotais();
    p.Texto(1, "TOTAL:");
    p.Negrito(1);
    p.Soma(3);
    p.Negrito(3);
    p.Soma(4);
    p.Soma(5);  // a column without values
    const PastaLida l = SalvarELer(p);
    struct Caso {
        int coluna;
        double valor;
        bool negrito;
    };
    for (const Caso& c : {Caso{3, 28.25, true}, Caso{4, 2, false}, Caso{5, 0, false}}) {
        const teste::CelulaLida& cel = l.Em(4, c.coluna);
        EXPECT_EQ(cel.tipo, "numero") << c.coluna;
        EXPECT_EQ(cel.numero, c.valor) << c.coluna;
        EXPECT_EQ(cel.negrito, c.negrito) << c.coluna;
    }
    EXPECT_EQ(l.formulas.at({4, 3}), "=SUM(R[-3]C:R[-1]C)");
    EXPECT_EQ(l.Em(4, 1).texto, "TOTAL:");
    EXPECT_TRUE(l.Em(4, 1).negrito);
}

// As a spreadsheet application does, a sum typed into a General cell takes
// the number format of the first cell it sums; a format of the cell's own,
// set before or after, wins.
TEST_F(XlsPasta, SomaTomaOFormatoDaPrimeiraCelulaSomada) {
    PastaContinua p(Arquivo());
    p.LinhaDados();
    p.Moeda(1, Decimal{12345, 2});  // the writer's currency display
    p.Formato(2, "#.##0,000");
    p.Double(2, 1.5);
    p.Texto(3, "'texto");
    p.Formato(4, "#.##0,000");
    p.Double(4, 2);
    p.Formato(5, "#.##0,000");
    p.Double(5, 2);
    p.LinhaDados();
    p.Double(3, 4);
    p.Double(6, 7);  // nothing in the first row
    p.LinhaTotais();
    for (int c = 1; c <= 6; ++c) {
        if (c == 4) p.Formato(c, "##0,0%");
        p.Soma(c);
        p.Negrito(c);
        if (c == 5) p.Formato(c, "0,0");
    }
    const PastaLida l = SalvarELer(p);
    const char* formatos[] = {"\"R$ \"#,##0.00", "#,##0.000", "General", "##0.0%", "0.0", "General"};
    for (int c = 1; c <= 6; ++c) {
        EXPECT_EQ(l.Em(3, c).formato, formatos[c - 1]) << c;
        EXPECT_TRUE(l.Em(3, c).negrito) << c;
    }
}

TEST_F(XlsPasta, ColunasCabemNoTextoMaisLargo) {
    PastaContinua p(Arquivo());
    p.LinhaTitulo();
    p.Texto(1, "Código");
    p.Negrito(1);
    p.Texto(2, "Cliente número 12345 com um nome bem comprido");
    p.Formato(3, "#.##0,00");
    p.Double(3, 1234567.891);  // shows 1,234,567.89: 12 characters
    p.Texto(5, "AC");
    p.Texto(6, "Código");  // as column 1's title, not bold
    p.Data(7, DataHora::De(2024, 12, 31));
    p.LinhaDados();
    p.Texto(1, "'00000042");
    p.Texto(2, "curto");
    p.Double(3, 5);
    p.Negrito(8);  // formatted but empty: no content to fit
    const PastaLida l = SalvarELer(p);
    auto largura = [&](int col) { return l.larguras.count(col) ? l.larguras.at(col) : 0; };
    const double digito = 256;  // width units per digit
    // Every column with content at least as wide as its widest text,
    // with a margin, and not much wider.
    struct Caso {
        int coluna;
        double caracteres;
    };
    for (const Caso& c : {Caso{1, 8}, Caso{2, 40}, Caso{3, 10.5}, Caso{5, 2}, Caso{7, 9}}) {
        EXPECT_GE(largura(c.coluna), c.caracteres * digito) << c.coluna;
        EXPECT_LE(largura(c.coluna), (c.caracteres * 1.25 + 2) * digito) << c.coluna;
    }
    EXPECT_GT(largura(2), largura(3));
    EXPECT_GT(largura(1), largura(6));  // "00000042" is wider than "Código"
    EXPECT_EQ(largura(4), 0);           // nothing there: default width
    EXPECT_EQ(largura(8), 0);

    PastaContinua negrito(Arquivo("n.xls"));  // bold text takes more room than plain
    negrito.LinhaTitulo();
    negrito.Texto(1, "Estoque Disp.");
    negrito.Negrito(1);
    negrito.Texto(2, "Estoque Disp.");
    const PastaLida n = SalvarELer(negrito, "n.xls");
    EXPECT_GT(n.larguras.at(1), n.larguras.at(2));
}

TEST_F(XlsPasta, PastaVaziaENomeDaPlanilha) {
    PastaContinua vazia(Arquivo());
    const PastaLida l = SalvarELer(vazia);
    EXPECT_EQ(l.planilha, "Plan1");
    EXPECT_EQ(l.linhas, 0);

    PastaContinua p(Arquivo("n.xls"), "Produtos para Venda");
    p.LinhaDados();
    p.Texto(1, "x");
    EXPECT_EQ(SalvarELer(p, "n.xls").planilha, "Produtos para Venda");
    for (const char* ruim : {"", "a/b", "a:b", "a\\b", "[x]", "'x", "um nome com mais de trinta e um c"})
        EXPECT_THROW(PastaContinua(Arquivo("r.xls"), ruim), Erro) << ruim;
}

TEST_F(XlsPasta, LimitesEUsoForaDeOrdemSaoErrosClaros) {
    PastaContinua p(Arquivo());
    struct Caso {
        std::function<void()> chamada;
        const char* trecho;
    };
    const std::string longo(32768, 'x');
    const Caso antes[] = {
        {[&] { p.Texto(1, "x"); }, "Nenhuma linha começada"},
    };
    for (const Caso& c : antes) EXPECT_THROW(c.chamada(), Erro) << c.trecho;
    p.LinhaDados();
    const Caso casos[] = {
        {[&] { p.Double(257, 1); }, "Coluna 257 fora da planilha"},
        {[&] { p.Negrito(0); }, "Coluna 0 fora da planilha"},
        {[&] { p.Texto(1, longo); }, "32.767 caracteres"},
        {[&] { p.Texto(1, "'" + longo); }, "32.767 caracteres"},
        {[&] { p.Double(1, std::nan("")); }, "Valor numérico inválido"},
        {[&] { p.Soma(1); }, "Uma soma da coluna só cabe na linha de totais."},
        {[&] { p.LinhaTitulo(); }, "As linhas de título vêm antes das linhas de dados."},
    };
    for (const Caso& c : casos) {
        try {
            c.chamada();
            ADD_FAILURE() << c.trecho;
        } catch (const Erro& e) {
            EXPECT_NE(std::string(e.what()).find(c.trecho), std::string::npos) << e.what();
        }
    }
    // The limits themselves are fine, and a refused call left no value behind.
    p.LinhaDados();
    p.Texto(256, "canto");
    p.Texto(1, "'" + longo.substr(1));
    p.LinhaTotais();
    EXPECT_THROW(p.LinhaDados(), Erro);  // the totals row is the last
    const PastaLida l = SalvarELer(p);
    EXPECT_EQ(l.Em(2, 256).texto, "canto");
    EXPECT_EQ(l.Em(2, 1).texto.size(), 32767u);
    EXPECT_FALSE(l.Tem(1, 1) && l.Em(1, 1).tipo != "vazia");
    EXPECT_EQ(l.colunas, 256);
    EXPECT_THROW(p.Salvar(), Erro);  // once only
    EXPECT_THROW(p.LinhaDados(), Erro);
}

}  // namespace
}  // namespace revorar::xls
