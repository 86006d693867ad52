// The rules of the cycle that need neither database nor server: the period
// of a sales report, the publication hour, the next publication time and
// the statement texts the ERP's database receives.
#include <gtest/gtest.h>

#include "app/ciclo/ciclo.h"
#include "app/ciclo/horario.h"
#include "app/ciclo/periodo.h"
#include "platform/erro.h"
#include "platform/programa.h"
#include "sheet/moldura.h"

namespace revorar {
namespace {

// Feeds fixed inputs to the functions and compares what comes back with literal values. The
// current moment is passed in as an argument, so the date cases do not depend on the day they run.
// Tables of cases are walked by loops that add the input to the failure message, and refused input
// has to surface as an Erro. The last test first sets the program path that workbook paths are
// built from, and clears it at the end.
DataHora Dia(int a, int m, int d) { return DataHora::De(a, m, d); }

TEST(Periodo, ExemplosDoCalculo) {
    struct Caso {
        DataHora hoje;
        int meses;
        DataHora inicio;
    };
    // The start is the first day of a month. For 36 months, 36 x 30 = 1080 days back from 20 March
    // 2024 is 5 April 2021, hence 1 April, where calendar months would give 1 March. For 30
    // months, 900 days would reach 2 October 2021, but the calendar gives 1 September.
    const Caso casos[] = {
        {DataHora::De(2024, 3, 20, 14, 30), 3, Dia(2023, 12, 1)},
        {Dia(2024, 1, 5), 1, Dia(2023, 12, 1)},
        {Dia(2024, 3, 31), 12, Dia(2023, 3, 1)},
        {Dia(2024, 3, 1), 0, Dia(2024, 3, 1)},
        {Dia(2024, 3, 20), 36, Dia(2021, 4, 1)},  // 30-day steps land a month late
        {Dia(2024, 3, 20), 30, Dia(2021, 9, 1)},  // up to 30 the calendar month
        {Dia(2024, 12, 31), 0, Dia(2024, 12, 1)},
    };
    for (const Caso& c : casos) {
        const Periodo p = CalcularPeriodo(c.hoje, c.meses);
        // Compared with its time, so the 14:30 of the first case must not leak into the start.
        EXPECT_EQ(p.inicio.Formatar("dd.mm.yyyy hh:nn:ss"), c.inicio.Formatar("dd.mm.yyyy hh:nn:ss"))
            << c.hoje.Formatar("dd.mm.yyyy") << " M=" << c.meses;
        EXPECT_EQ(p.fim, c.hoje.Data());
    }
    // A month count at the top of the int range must be refused, not wrapped into some other date.
    EXPECT_THROW(CalcularPeriodo(Dia(2024, 3, 20), 2147483647), Erro);
}

TEST(HoraPublicacao, LeituraDoTexto) {
    const struct {
        const char* texto;
        const char* hora;
    } validos[] = {{"08:00", "08:00:00"},    {"8", "08:00:00"},       {"8:5", "08:05:00"},
                   {"23:59:59", "23:59:59"}, {" 07:30 ", "07:30:00"}, {"", "00:00:00"},
                   {"   ", "00:00:00"},      {"hh:mm", "00:00:00"},   {"00:00", "00:00:00"}};
    for (const auto& v : validos) EXPECT_EQ(LerHoraPublicacao(v.texto).Formatar("hh:nn:ss"), v.hora) << v.texto;
    // 24:00 is refused, not read as midnight, and a colon must be followed by digits.
    for (const char* t : {"25:00", "24:00", "08:60", "08:00:60", "8h30", "08:", "08:00:00:00", "-1:00"}) {
        // Caught by hand because the message matters too: it must quote the text exactly as given.
        try {
            LerHoraPublicacao(t);
            ADD_FAILURE() << t;
        } catch (const Erro& e) {
            EXPECT_EQ(e.what(), "'" + std::string(t) + "' não é um horário válido");
        }
    }
}

TEST(HoraPublicacao, ProximaPublicacaoPelaHoraDaEstacao) {
    const DataHora oito = DataHora::De(2024, 3, 21, 8, 0);
    const struct {
        DataHora agora;
        DataHora esperada;
    } casos[] = {
        {DataHora::De(2024, 3, 21, 8, 3), DataHora::De(2024, 3, 22, 8, 0)},
        {DataHora::De(2024, 3, 21, 8, 0, 59), DataHora::De(2024, 3, 22, 8, 0)},  // same minute
        {DataHora::De(2024, 3, 21, 7, 30), DataHora::De(2024, 3, 21, 8, 0)},
        {DataHora::De(2024, 3, 21, 23, 59), DataHora::De(2024, 3, 22, 8, 0)},
        {DataHora::De(2024, 3, 21, 7, 59, 59), DataHora::De(2024, 3, 21, 8, 0)},
    };
    // Today's hour counts only while its minute is still ahead: 07:59:59 gives today, 08:00:59
    // already gives tomorrow.
    for (const auto& c : casos)
        EXPECT_EQ(AjustarProximaPublicacao(c.agora, oito), c.esperada) << c.agora.Formatar("hh:nn:ss");
    // Midnight of the same day is always past: an empty hour means tomorrow 00:00.
    EXPECT_EQ(AjustarProximaPublicacao(DataHora::De(2024, 3, 21, 0, 0), DataHora::De(2024, 3, 21)),
              DataHora::De(2024, 3, 22));
}

TEST(ComandosSql, TextosExatos) {
    // Whole strings are compared, so the leading blank, letter case and column order all count.
    EXPECT_EQ(SqlRelatoriosAtivos(),
              " select ID_RELATORIO, NM_RELATORIO, ID_USUARIO, DT_CRIACAO, ST_EXIGIR_CATEGORIA, ST_ATIVO, "
              "HO_PUBLICACAO, ID_EMPRESA, QT_MESES_PUBLICACAO, DS_PASTA_FTP, DS_SERVIDOR_FTP, DS_USUARIO_FTP, "
              "DS_SENHA_FTP, NO_PORTA_FTP, DH_ULTIMA_PUBLIC, DH_PROXIMA_PUBLIC, ID_TP_RELATORIO from "
              "tab_relatorio where st_ativo = 'S' order by NM_RELATORIO");
    EXPECT_EQ(SqlPublicacaoImediata(12),
              " update tab_relatorio set dh_proxima_public = current_timestamp where id_relatorio = 12");
    // Two blanks after "HO_PUBLICACAO,", as the ERP's peers send it.
    EXPECT_EQ(SqlRelatorioParaEnvio(7),
              " select ID_RELATORIO, NM_RELATORIO, HO_PUBLICACAO,  DS_PASTA_FTP, DS_SERVIDOR_FTP, DS_USUARIO_FTP, "
              "DS_SENHA_FTP, NO_PORTA_FTP from tab_relatorio where id_relatorio = 7");
    // One update writes both stamps: the next time as a day-first literal, the last one from the
    // database's clock.
    EXPECT_EQ(SqlProximaPublicacao(7, DataHora::De(2024, 3, 22, 8, 0)),
              " update tab_relatorio set dh_proxima_public = '22.03.2024 08:00:00', dh_ultima_public = "
              "current_timestamp where id_relatorio = 7");
}

TEST(CaminhoPlanilha, NomesQueNaoNomeiamArquivo) {
    DefinirCaminhoPrograma("/opt/erp/velmoraRevorarOZO");
    EXPECT_EQ(CaminhoPlanilha("Vendas do mês"), "/opt/erp/Excel/Vendas do mês.xls");
    // The explicit length 3 keeps the zero byte inside the name; without it the string would end
    // at "a".
    for (const std::string& nome :
         {std::string("../Vendas"), std::string("a\\b"), std::string("C:Vendas"), std::string("a\0b", 3)}) {
        EXPECT_FALSE(NomePlanilhaValido(nome)) << nome;
        // The path function must refuse by itself, even when a caller skips the validity check.
        EXPECT_THROW(CaminhoPlanilha(nome), Erro) << nome;
    }
    DefinirCaminhoPrograma("");
}

}  // namespace
}  // namespace revorar
