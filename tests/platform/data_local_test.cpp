/*
 * Checks how dates become text and are read back under a locale given by name, and how a file's
 * modification time becomes a DataHora on an even second. The stamp test sets the file's times
 * itself, so its result does not depend on when it runs.
 */
#include "platform/data_local.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <time.h>

#include "pasta_temporaria.h"
#include "platform/erro.h"

namespace revorar {
namespace {

TEST(DataLocal, TextoNaLocalidadeBrasileiraEIdaEVolta) {
    const DataHora d = DataHora::De(2015, 12, 14, 8, 44, 10);
    EXPECT_EQ(TextoDataHoraLocal(d, "pt_BR.UTF-8"), "14/12/2015 08:44:10");
    EXPECT_EQ(TextoDataHoraLocal(DataHora::De(2015, 12, 14), "pt_BR.UTF-8"), "14/12/2015");  // midnight
    EXPECT_EQ(LerDataHoraLocal("14/12/2015 08:44:10", "pt_BR.UTF-8"), d);
    EXPECT_EQ(LerDataHoraLocal("14/12/2015", "pt_BR.UTF-8"), DataHora::De(2015, 12, 14));
    // The same moment under "C" puts the month first and shortens the year, so the locale argument
    // decides the format.
    EXPECT_EQ(TextoDataHoraLocal(d, "C"), "12/14/15 08:44:10");
    EXPECT_THROW(LerDataHoraLocal("ontem", "pt_BR.UTF-8"), Erro);
}

TEST(DataLocal, CarimboArredondaParaODegrauDeDoisSegundos) {
    teste::PastaTemporaria pasta;
    const std::string arquivo = pasta / "a.exe";
    teste::EscreverArquivo(arquivo, "x");
    std::tm t{};
    // tm_year counts from 1900 and tm_mon from zero: 115 and 11 mean December 2015. With -1,
    // mktime works out daylight saving itself.
    t.tm_year = 115, t.tm_mon = 11, t.tm_mday = 14, t.tm_hour = 8, t.tm_min = 44, t.tm_sec = 11, t.tm_isdst = -1;
    // The second entry is the modification time, 11.9 seconds; the expected 10 shows rounding
    // down, since the nearest even second would be 12.
    const timespec tempos[2] = {{mktime(&t), 0}, {mktime(&t), 900000000}};
    ASSERT_EQ(utimensat(AT_FDCWD, arquivo.c_str(), tempos, 0), 0);
    EXPECT_EQ(CarimboArquivo(arquivo), DataHora::De(2015, 12, 14, 8, 44, 10));
    EXPECT_THROW(CarimboArquivo(pasta / "nao-existe"), Erro);
}

}  // namespace
}  // namespace revorar
