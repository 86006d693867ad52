// A full spreadsheet application opens what we write: LibreOffice, headless,
// converts an empty workbook, a small one and a DIFAT-sized one to CSV
// (cells as shown).
// Skipped, visibly, where LibreOffice is not installed.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "pasta_temporaria.h"
#include "processo.h"
#include "sheet/xls/pasta_trabalho.h"

namespace revorar::xls {
namespace {

// Splits at line feeds and drops a trailing carriage return, so either line ending compares equal.
// A final line end adds no extra entry: "a\n" gives one string, "\n" gives one empty string and ""
// gives none.
std::vector<std::string> Linhas(const std::string& texto) {
    std::vector<std::string> r;
    std::istringstream in(texto);
    for (std::string l; std::getline(in, l);) {
        if (!l.empty() && l.back() == '\r') l.pop_back();
        r.push_back(l);
    }
    return r;
}

TEST(XlsLibreOffice, AbreEConverteParaCsv) {
    if (teste::Rodar("command -v soffice").status != 0)
        GTEST_SKIP() << "LibreOffice (soffice) não está instalado: o teste de abertura numa "
                        "planilha completa foi pulado";
    teste::PastaTemporaria pasta;
    {
        PastaTrabalho p;
        const char* titulos[] = {"Código", "Produto", "Varejo", "Taxa", "Estoque", "Data"};
        for (int c = 1; c <= 6; ++c) {
            p.Texto(1, c, titulos[c - 1]);
            p.Negrito(1, c);
        }
        // The leading apostrophe marks the rest as text and is not shown: the CSV must read 00042
        // with its zeros, and the lone apostrophe in row 3 must come out as an empty field.
        p.Texto(2, 1, "'00042");
        p.Texto(2, 2, "'Café Preço €");
        p.Formato(2, 3, "R$ #.##0,00;\\(R$ #.##0,00\\)");
        // The value is -1234.5678, so the second section of the mask applies and rounds it to (R$
        // 1,234.57). The masks are given with Brazilian separators, but the output follows the
        // en_US locale set in the command.
        p.Moeda(2, 3, Decimal{-12345678, 4});
        p.Formato(2, 4, "##0,0%");
        p.Double(2, 4, 0.125);
        p.Formato(2, 5, "#.##0,000");
        // Text under a numeric mask is expected to become a number: "1.234,5" must show as
        // 1,234.500.
        p.Texto(2, 5, "1.234,5");
        p.Data(2, 6, DataHora::De(2024, 3, 5));
        p.Texto(3, 1, "'");
        p.Formato(3, 3, "###.##0,00");
        p.Double(3, 3, 2000000.5);
        p.Texto(3, 5, "-3");
        p.Texto(4, 1, "TOTAL:");
        // From row 4 the relative range covers rows 2 and 3 of the same column: -1234.5678 +
        // 2000000.5 = 1998765.9322, shown as 1,998,765.93.
        p.FormulaR1C1(4, 3, "=SUM(R[-2]C:R[-1]C)");
        p.Formato(4, 3, "###.##0,00");
        p.AutoAjustarColunas();
        p.SalvarComo(pasta / "pequena.xls");
    }
    PastaTrabalho().SalvarComo(pasta / "vazia.xls");  // as saved before any cell is written
    {
        PastaTrabalho p;  // 65,536 x 8 numbers that RK cannot hold: ~11 MB
        for (int l = 1; l <= 65536; ++l)
            for (int c = 1; c <= 8; ++c) p.Double(l, c, l / 7.0 + c);
        p.SalvarComo(pasta / "grande.xls");
    }
    // The cd decides where the CSV files land, since no output folder is given. HOME and the
    // profile also lie in the temporary folder, which keeps the user's own settings out of the
    // result.
    const std::string cmd =
        "cd '" + pasta.Caminho() + "' && LC_ALL=en_US.UTF-8 HOME='" + pasta.Caminho() +
        "' soffice --headless --norestore -env:UserInstallation=file://" + pasta.Caminho() +
        "/perfil --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76,1,,1033,false,true,true' "
        "vazia.xls pequena.xls grande.xls";
    const teste::Saida s = teste::Rodar(cmd);
    ASSERT_EQ(s.status, 0) << s.texto;

    const std::vector<std::string> esperado = {
        "Código,Produto,Varejo,Taxa,Estoque,Data",
        "00042,Café Preço €,\"(R$ 1,234.57)\",12.5%,\"1,234.500\",05/03/2024",
        ",,\"2,000,000.50\",,-3,",
        "TOTAL:,,\"1,998,765.93\",,,",
    };
    EXPECT_EQ(Linhas(teste::LerArquivo(pasta / "pequena.csv")), esperado);
    // An empty sheet still yields one line end, hence one empty string and not an empty list.
    EXPECT_EQ(Linhas(teste::LerArquivo(pasta / "vazia.csv")), std::vector<std::string>{""});

    const std::vector<std::string> grande = Linhas(teste::LerArquivo(pasta / "grande.csv"));
    // Must stop here on a wrong count, because back() below needs at least one line.
    ASSERT_EQ(grande.size(), 65536u);
    char linha[256];
    // Fifteen significant digits give 9363.28571428571,9364.28571428571 for the last row. Only
    // these first two of its eight columns are compared, as a prefix.
    std::snprintf(linha, sizeof linha, "%.15g,%.15g", 65536 / 7.0 + 1, 65536 / 7.0 + 2);
    EXPECT_EQ(grande.back().substr(0, std::string(linha).size()), linha);
}

}  // namespace
}  // namespace revorar::xls
