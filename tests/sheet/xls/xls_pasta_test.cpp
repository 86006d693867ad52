// Whole workbooks written through PastaTrabalho and read back by xlrd (and
// by Gnumeric, which must read the same values without a warning):
// cell types and values, number format strings, bold, formula results,
// column widths, limits.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "conferir_gnumeric.h"
#include "leitor_xlrd.h"
#include "pasta_temporaria.h"
#include "platform/erro.h"
#include "sheet/xls/pasta_trabalho.h"

namespace revorar::xls {
namespace {

using teste::PastaLida;

class XlsPasta : public ::testing::Test {
protected:
    PastaLida SalvarELer(PastaTrabalho& p, const std::string& nome = "p.xls") {
        const std::string arq = pasta_ / nome;
        p.SalvarComo(arq);
        PastaLida l = teste::LerComXlrd(arq);
        EXPECT_EQ(l.erro, "");
        EXPECT_EQ(teste::ConferirComGnumeric(arq), "") << arq;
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
    PastaTrabalho p;
    int linha = 1;
    for (const Caso& c : casos) p.Texto(linha++, 2, c.entrada);
    const PastaLida l = SalvarELer(p);
    linha = 1;
    for (const Caso& c : casos) {
        const teste::CelulaLida& cel = l.Em(linha++, 2);
        EXPECT_EQ(cel.tipo, c.tipo) << c.entrada;
        EXPECT_EQ(cel.texto, c.texto) << c.entrada;
        EXPECT_EQ(cel.numero, c.numero) << c.entrada;
        EXPECT_EQ(cel.formato, "General") << c.entrada;
    }
}

TEST_F(XlsPasta, DataMoedaEDoubleComSeusFormatos) {
    PastaTrabalho p;
    p.Double(1, 1, 1.0 / 3);
    p.Data(2, 1, DataHora::De(2024, 3, 5));
    p.Data(3, 1, DataHora::De(2024, 3, 5, 8, 30));
    p.Moeda(4, 1, Decimal{123456789, 4});
    p.Moeda(5, 1, Decimal{15, 1});
    p.Moeda(6, 1, Decimal{-123456, 6});  // rounded to four places
    p.Double(7, 1, -0.0005);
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
    using Passo = std::function<void(PastaTrabalho&, int)>;
    const Passo formato = [](PastaTrabalho& p, int l) { p.Formato(l, 3, "###.##0,00"); };
    const Passo valor = [](PastaTrabalho& p, int l) { p.Double(l, 3, 1234.5); };
    const Passo negrito = [](PastaTrabalho& p, int l) { p.Negrito(l, 3); };
    const std::vector<std::vector<Passo>> ordens = {
        {formato, valor, negrito}, {formato, negrito, valor}, {valor, formato, negrito},
        {valor, negrito, formato}, {negrito, formato, valor}, {negrito, valor, formato},
    };
    PastaTrabalho p;
    for (size_t i = 0; i < ordens.size(); ++i)
        for (const Passo& passo : ordens[i]) passo(p, static_cast<int>(i + 1));
    // A format set before a date or currency value wins over their defaults;
    // one set after replaces them.
    p.Formato(10, 1, "##0,0%");
    p.Data(10, 1, DataHora::De(2024, 1, 1));
    p.Moeda(11, 1, Decimal{5, 0});
    p.Formato(11, 1, "#.##0,000");
    p.Formato(12, 1, "");  // an empty mask: General, so currency gets its own
    p.Moeda(12, 1, Decimal{5, 0});
    p.Negrito(13, 1);  // bold without a value: an empty, bold cell
    p.Formato(14, 1, "R$ #.##0,00;\\(R$ #.##0,00\\)");
    p.Moeda(14, 1, Decimal{-12345678, 4});
    const PastaLida l = SalvarELer(p);
    for (size_t i = 0; i < ordens.size(); ++i) {
        const teste::CelulaLida& c = l.Em(static_cast<int>(i + 1), 3);
        EXPECT_EQ(c.tipo, "numero") << "ordem " << i;
        EXPECT_EQ(c.numero, 1234.5) << "ordem " << i;
        EXPECT_EQ(c.formato, "###,##0.00") << "ordem " << i;
        EXPECT_TRUE(c.negrito) << "ordem " << i;
    }
    EXPECT_EQ(l.Em(10, 1).formato, "##0.0%");
    EXPECT_EQ(l.Em(10, 1).numero, 45292);
    EXPECT_EQ(l.Em(11, 1).formato, "#,##0.000");
    EXPECT_EQ(l.Em(12, 1).formato, "\"R$ \"#,##0.00");
    EXPECT_EQ(l.Em(13, 1).tipo, "vazia");
    EXPECT_TRUE(l.Em(13, 1).negrito);
    EXPECT_EQ(l.Em(14, 1).formato, "R$ #,##0.00;\\(R$ #,##0.00\\)");
    EXPECT_EQ(l.Em(14, 1).numero, -1234.5678);
}

TEST_F(XlsPasta, SomaGuardaOTotalCalculado) {
    PastaTrabalho p;
    // Three records, a numeric column 3 and a totals row under them.
    p.Texto(2, 1, "'A");
    p.Double(2, 3, 10.25);
    p.Moeda(3, 3, Decimal{55000, 4});
    p.Texto(4, 3, "12,5");
    p.Texto(5, 1, "TOTAL:");
    p.Negrito(5, 1);
    p.FormulaR1C1(5, 3, "=SUM(R[-3]C:R[-1]C)");
    p.Negrito(5, 3);
    // Texts and empty cells in the area do not count; absolute references;
    // a total of totals counts the formulas' results.
    p.Texto(2, 4, "'7");
    p.Double(3, 4, 2);
    p.FormulaR1C1(5, 4, "=SUM(R2C4:R4C4)");
    p.FormulaR1C1(6, 5, "=SUM(R[-1]C[-2]:R[-1]C[-1])");
    p.FormulaR1C1(7, 1, "=SUM(R[-1]C[4])");
    const PastaLida l = SalvarELer(p);
    struct Caso {
        int linha, coluna;
        double valor;
        bool negrito;
    };
    for (const Caso& c :
         {Caso{5, 3, 28.25, true}, Caso{5, 4, 2, false}, Caso{6, 5, 30.25, false}, Caso{7, 1, 30.25, false}}) {
        const teste::CelulaLida& cel = l.Em(c.linha, c.coluna);
        EXPECT_EQ(cel.tipo, "numero") << c.linha << "," << c.coluna;
        EXPECT_EQ(cel.numero, c.valor) << c.linha << "," << c.coluna;
        EXPECT_EQ(cel.negrito, c.negrito) << c.linha << "," << c.coluna;
    }
    EXPECT_EQ(l.Em(5, 1).texto, "TOTAL:");
    EXPECT_TRUE(l.Em(5, 1).negrito);

    // The result follows the values present when the workbook is saved.
    p.Double(2, 3, 100);
    const PastaLida l2 = SalvarELer(p, "p2.xls");
    EXPECT_EQ(l2.Em(5, 3).numero, 118);

    // Two formulas that sum each other: refused when saving, file untouched.
    PastaTrabalho ciclo;
    ciclo.FormulaR1C1(1, 1, "=SUM(R[1]C)");
    ciclo.FormulaR1C1(2, 1, "=SUM(R[-1]C)");
    try {
        ciclo.SalvarComo(pasta_ / "ciclo.xls");
        ADD_FAILURE() << "a circular reference was saved";
    } catch (const Erro& e) {
        EXPECT_NE(std::string(e.what()).find("Referência circular"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(std::filesystem::exists(pasta_ / "ciclo.xls"));
}

// As a spreadsheet application does, a sum typed into a General cell takes
// the number format of the first cell it sums; a format of the cell's own,
// set before or after, wins.
TEST_F(XlsPasta, SomaTomaOFormatoDaPrimeiraCelulaSomada) {
    PastaTrabalho p;
    p.Moeda(1, 1, Decimal{12345, 2});  // the writer's currency display
    p.Formato(1, 2, "#.##0,000");
    p.Double(1, 2, 1.5);
    p.Texto(1, 3, "'texto");
    p.Double(2, 3, 4);
    p.Formato(1, 4, "#.##0,000");
    p.Double(1, 4, 2);
    p.Formato(1, 5, "#.##0,000");
    p.Double(1, 5, 2);
    p.Double(2, 6, 7);  // nothing in row 1
    for (int c = 1; c <= 6; ++c) {
        if (c == 4) p.Formato(3, c, "##0,0%");
        p.FormulaR1C1(3, c, "=SUM(R[-2]C:R[-1]C)");
        p.Negrito(3, c);
        if (c == 5) p.Formato(3, c, "0,0");
    }
    const PastaLida l = SalvarELer(p);
    const char* formatos[] = {"\"R$ \"#,##0.00", "#,##0.000", "General", "##0.0%", "0.0", "General"};
    for (int c = 1; c <= 6; ++c) {
        EXPECT_EQ(l.Em(3, c).formato, formatos[c - 1]) << c;
        EXPECT_TRUE(l.Em(3, c).negrito) << c;
    }
}

TEST_F(XlsPasta, ColunasCabemNoTextoMaisLargo) {
    PastaTrabalho p;
    p.Texto(1, 1, "Código");
    p.Negrito(1, 1);
    p.Texto(2, 1, "'00000042");
    p.Texto(1, 2, "Cliente número 12345 com um nome bem comprido");
    p.Texto(2, 2, "curto");
    p.Formato(1, 3, "#.##0,00");
    p.Double(1, 3, 1234567.891);  // shows 1,234,567.89: 12 characters
    p.Double(2, 3, 5);
    p.Texto(1, 5, "AC");
    p.Texto(1, 6, "Código");  // as column 1's title, not bold
    p.Data(1, 7, DataHora::De(2024, 12, 31));
    p.Negrito(2, 8);  // formatted but empty: no content to fit
    p.AutoAjustarColunas();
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

    PastaTrabalho negrito;  // bold text takes more room than plain
    negrito.Texto(1, 1, "Estoque Disp.");
    negrito.Negrito(1, 1);
    negrito.Texto(1, 2, "Estoque Disp.");
    negrito.AutoAjustarColunas();
    const PastaLida n = SalvarELer(negrito, "n.xls");
    EXPECT_GT(n.larguras.at(1), n.larguras.at(2));
}

TEST_F(XlsPasta, PastaVaziaENomeDaPlanilha) {
    PastaTrabalho vazia;
    const PastaLida l = SalvarELer(vazia);
    EXPECT_EQ(l.planilha, "Plan1");
    EXPECT_EQ(l.linhas, 0);

    PastaTrabalho p;
    p.NomearPlanilha("Produtos para Venda");
    p.Texto(1, 1, "x");
    EXPECT_EQ(SalvarELer(p, "n.xls").planilha, "Produtos para Venda");
    for (const char* ruim : {"", "a/b", "a:b", "a\\b", "[x]", "um nome com mais de trinta e um c"})
        EXPECT_THROW(p.NomearPlanilha(ruim), Erro) << ruim;
}

TEST_F(XlsPasta, LimitesDoFormatoSaoErrosClaros) {
    PastaTrabalho p;
    struct Caso {
        std::function<void()> chamada;
        const char* trecho;
    };
    const std::string longo(32768, 'x');
    const Caso casos[] = {
        {[&] { p.Texto(65537, 1, "x"); }, "Linha 65537 fora da planilha"},
        {[&] { p.Texto(0, 1, "x"); }, "Linha 0 fora da planilha"},
        {[&] { p.Double(1, 257, 1); }, "Coluna 257 fora da planilha"},
        {[&] { p.Negrito(1, 0); }, "Coluna 0 fora da planilha"},
        {[&] { p.Formato(-1, 1, "0"); }, "Linha -1 fora da planilha"},
        {[&] { p.Texto(3, 1, longo); }, "32.767 caracteres"},
        {[&] { p.Texto(3, 1, "'" + longo); }, "32.767 caracteres"},
        {[&] { p.Double(3, 1, std::nan("")); }, "Valor numérico inválido"},
        {[&] { p.FormulaR1C1(3, 1, "=AVERAGE(R[-2]C:R[-1]C)"); }, "Fórmula não suportada"},
        {[&] { p.FormulaR1C1(3, 1, "=SUM(R[-3]C:R[-1]C)"); }, "fora da planilha"},
        {[&] { p.FormulaR1C1(3, 1, "=SUM(R[-1]C:R[1]C)"); }, "Referência circular"},
        {[&] { p.Salvar(); }, "SalvarComo"},
    };
    for (const Caso& c : casos) {
        try {
            c.chamada();
            ADD_FAILURE() << c.trecho;
        } catch (const Erro& e) {
            EXPECT_NE(std::string(e.what()).find(c.trecho), std::string::npos) << e.what();
        }
    }
    // The limits themselves are fine, and a refused call left no cell behind.
    p.Texto(65536, 256, "canto");
    p.Texto(2, 1, "'" + longo.substr(1));
    const PastaLida l = SalvarELer(p);
    EXPECT_EQ(l.Em(65536, 256).texto, "canto");
    EXPECT_EQ(l.Em(2, 1).texto.size(), 32767u);
    EXPECT_FALSE(l.Tem(3, 1));
    EXPECT_EQ(l.linhas, 65536);
    EXPECT_EQ(l.colunas, 256);
}

}  // namespace
}  // namespace revorar::xls
