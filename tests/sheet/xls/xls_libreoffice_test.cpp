// A full spreadsheet application opens what we write: LibreOffice, headless,
// converts an empty workbook, a small one and a DIFAT-sized one to CSV
// (cells as shown); and dates at the start of the file's calendar as
// Gnumeric and LibreOffice show them.
// Skipped, visibly, where LibreOffice is not installed.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "leitor_xlrd.h"
#include "libreoffice.h"
#include "pasta_temporaria.h"
#include "platform/erro.h"
#include "processo.h"
#include "sheet/xls/pasta_continua.h"

namespace revorar::xls {
namespace {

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
    if (!teste::LibreOfficeInstalado())
        GTEST_SKIP() << "LibreOffice (soffice) não está instalado: o teste de abertura numa "
                        "planilha completa foi pulado";
    teste::PastaTemporaria pasta;
    {
        PastaContinua p(pasta / "pequena.xls");
        const char* titulos[] = {"Código", "Produto", "Varejo", "Taxa", "Estoque", "Data"};
        p.LinhaTitulo();
        for (int c = 1; c <= 6; ++c) {
            p.Texto(c, titulos[c - 1]);
            p.Negrito(c);
        }
        p.LinhaDados();
        p.Texto(1, "'00042");
        p.Texto(2, "'Café Preço €");
        p.Formato(3, "R$ #.##0,00;\\(R$ #.##0,00\\)");
        p.Moeda(3, Decimal{-12345678, 4});
        p.Formato(4, "##0,0%");
        p.Double(4, 0.125);
        p.Formato(5, "#.##0,000");
        p.Texto(5, "1.234,5");
        p.Data(6, DataHora::De(2024, 3, 5));
        p.LinhaDados();
        p.Texto(1, "'");
        p.Formato(3, "###.##0,00");
        p.Double(3, 2000000.5);
        p.Texto(5, "-3");
        p.LinhaTotais();
        p.Texto(1, "TOTAL:");
        p.Soma(3);
        p.Formato(3, "###.##0,00");
        p.Salvar();
    }
    PastaContinua(pasta / "vazia.xls").Salvar();
    {
        PastaContinua p(pasta / "grande.xls");  // 65,536 x 8 numbers that RK cannot hold: ~11 MB
        for (int l = 1; l <= 65536; ++l) {
            p.LinhaDados();
            for (int c = 1; c <= 8; ++c) p.Double(c, l / 7.0 + c);
        }
        p.Salvar();
    }
    const std::string cmd = "cd '" + pasta.Caminho() + "' && LC_ALL=en_US.UTF-8 HOME='" + pasta.Caminho() +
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
    EXPECT_EQ(Linhas(teste::LerArquivo(pasta / "vazia.csv")), std::vector<std::string>{""});

    const std::vector<std::string> grande = Linhas(teste::LerArquivo(pasta / "grande.csv"));
    ASSERT_EQ(grande.size(), 65536u);
    char linha[256];
    std::snprintf(linha, sizeof linha, "%.15g,%.15g", 65536 / 7.0 + 1, 65536 / 7.0 + 2);
    EXPECT_EQ(grande.back().substr(0, std::string(linha).size()), linha);
}

// Dates around the start of the file's 1900 calendar, which counts a
// 29 February 1900 that never was: each date is written as the day number
// that calendar gives it and shown as itself, or refused. Gnumeric follows
// the calendar as Excel does; LibreOffice counts no 29 February 1900 and
// shows the days before 1 March 1900 one day earlier, so it is asked only
// about the later ones.
TEST(XlsLibreOffice, DatasNoInicioDoCalendarioDoArquivo) {
    struct Caso {
        DataHora data;
        double serial;      // -1: refused
        const char* texto;  // as shown under dd/mm/yyyy hh:mm:ss
    };
    const Caso casos[] = {
        {DataHora::De(1899, 12, 30, 12), -1, ""},
        {DataHora::De(1899, 12, 31), -1, ""},
        {DataHora::De(1899, 12, 31, 23, 59, 59), -1, ""},
        {DataHora::De(1800, 6, 1), -1, ""},
        {DataHora::De(1900, 1, 1), 1, "01/01/1900 00:00:00"},
        {DataHora::De(1900, 1, 1, 6), 1.25, "01/01/1900 06:00:00"},
        {DataHora::De(1900, 2, 28), 59, "28/02/1900 00:00:00"},
        {DataHora::De(1900, 3, 1), 61, "01/03/1900 00:00:00"},
        {DataHora::De(1900, 3, 2, 18), 62.75, "02/03/1900 18:00:00"},
        {DataHora::De(2024, 2, 29), 45351, "29/02/2024 00:00:00"},
        {DataHora::De(9999, 12, 31), 2958465, "31/12/9999 00:00:00"},
    };
    teste::PastaTemporaria pasta;
    const std::string arq = pasta / "datas.xls";
    {
        PastaContinua p(arq);
        bool recusada = false;  // a refused date leaves its row for the next one
        for (const Caso& c : casos) {
            if (!recusada) p.LinhaDados();
            p.Formato(1, "dd/mm/yyyy hh:mm:ss");
            recusada = c.serial < 0;
            if (recusada) EXPECT_THROW(p.Data(1, c.data), Erro) << c.data.Formatar("dd/mm/yyyy hh:nn:ss");
            else p.Data(1, c.data);
        }
        p.Salvar();
    }
    std::vector<const Caso*> escritas;
    for (const Caso& c : casos)
        if (c.serial >= 0) escritas.push_back(&c);

    const teste::PastaLida l = teste::LerComXlrd(arq);
    ASSERT_EQ(l.erro, "");
    for (size_t i = 0; i < escritas.size(); ++i)
        EXPECT_EQ(l.Em(static_cast<int>(i + 1), 1).numero, escritas[i]->serial) << escritas[i]->texto;

    // Gnumeric writes dates into CSV as yyyy/mm/dd, then hh:mm:ss unless midnight.
    const teste::Saida g = teste::Rodar("cd '" + pasta.Caminho() + "' && HOME='" + pasta.Caminho() +
                                        "' ssconvert datas.xls datas-gnumeric.csv");
    ASSERT_EQ(g.status, 0) << g.texto;
    EXPECT_EQ(g.texto, "");
    const std::vector<std::string> gnumeric = Linhas(teste::LerArquivo(pasta / "datas-gnumeric.csv"));
    ASSERT_EQ(gnumeric.size(), escritas.size());
    for (size_t i = 0; i < escritas.size(); ++i) {
        const std::string t = escritas[i]->texto, hora = t.substr(11);
        const std::string dia = t.substr(6, 4) + "/" + t.substr(3, 2) + "/" + t.substr(0, 2);
        EXPECT_EQ(gnumeric[i], hora == "00:00:00" ? dia : "\"" + dia + " " + hora + "\"");
    }

    if (!teste::LibreOfficeInstalado())
        GTEST_SKIP() << "LibreOffice (soffice) não está instalado: as datas não foram conferidas nele";
    const teste::Saida s = teste::Rodar(
        "cd '" + pasta.Caminho() + "' && LC_ALL=pt_BR.UTF-8 HOME='" + pasta.Caminho() +
        "' soffice --headless --norestore -env:UserInstallation=file://" + pasta.Caminho() +
        "/perfil --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76,1,,1046,false,true,true' datas.xls");
    ASSERT_EQ(s.status, 0) << s.texto;
    const std::vector<std::string> libreoffice = Linhas(teste::LerArquivo(pasta / "datas.csv"));
    ASSERT_EQ(libreoffice.size(), escritas.size());
    for (size_t i = 0; i < escritas.size(); ++i) {
        if (escritas[i]->serial >= 61) {
            EXPECT_EQ(libreoffice[i], escritas[i]->texto);
        }
    }
}

}  // namespace
}  // namespace revorar::xls
