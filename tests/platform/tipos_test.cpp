#include <gtest/gtest.h>

#include "platform/data_hora.h"
#include "platform/decimal.h"
#include "platform/texto.h"

namespace revorar {
namespace {

TEST(DataHora, CivilSerialEFormatos) {
    const DataHora d = DataHora::De(2024, 3, 5, 8, 9, 10, 120);
    EXPECT_EQ(d.Ano(), 2024);
    EXPECT_EQ(d.Mes(), 3);
    EXPECT_EQ(d.Dia(), 5);
    EXPECT_EQ(d.Hora(), 8);
    EXPECT_EQ(d.Minuto(), 9);
    EXPECT_EQ(d.Segundo(), 10);
    EXPECT_EQ(d.Milissegundo(), 120);
    EXPECT_EQ(d.Formatar("dd.mm.yyyy hh:nn:ss"), "05.03.2024 08:09:10");
    EXPECT_EQ(d.Formatar("dd/mm/yyyy hh:nn"), "05/03/2024 08:09");
    EXPECT_DOUBLE_EQ(DataHora::De(1900, 1, 1).Serial(), 2.0);
    EXPECT_DOUBLE_EQ(DataHora::De(2024, 1, 1, 12).Serial(), 45292.5);
    EXPECT_EQ(DataHora().Formatar("dd/mm/yyyy"), "30/12/1899");
    EXPECT_EQ(DataHora::De(1899, 12, 29).Dias(), -1);
    EXPECT_EQ(DataHora::De(2024, 2, 28).MaisDias(1).Formatar("dd/mm"), "29/02");
    EXPECT_THROW(DataHora::De(2023, 2, 29), std::invalid_argument);
    EXPECT_THROW(DataHora::De(2024, 1, 1, 24), std::invalid_argument);
}

TEST(Decimal, TextoCurtoEEscala) {
    EXPECT_EQ((Decimal{125000, 4}).TextoCurto(','), "12,5");
    EXPECT_EQ((Decimal{70000, 4}).TextoCurto(','), "7");
    EXPECT_EQ((Decimal{-30000, 4}).TextoCurto(','), "-3");
    EXPECT_EQ((Decimal{-5, 4}).TextoCurto(','), "-0,0005");
    EXPECT_EQ((Decimal{0, 4}).TextoCurto(','), "0");
    EXPECT_EQ((Decimal{15, 1}).NaEscala(0).valor, 2);
    EXPECT_EQ((Decimal{-15, 1}).NaEscala(0).valor, -2);
    EXPECT_EQ((Decimal{12, 0}).NaEscala(4).valor, 120000);
    EXPECT_TRUE((Decimal{5, 1}) == (Decimal{5000, 4}));
    EXPECT_DOUBLE_EQ((Decimal{123456, 4}).ComoDouble(), 12.3456);
}

TEST(Texto, ConversoesEAparos) {
    EXPECT_EQ(Win1252ParaUtf8("Aplica\xE7\xE3o \x80"), "Aplicação €");
    EXPECT_EQ(ComoUtf8("Aplicação"), "Aplicação");
    EXPECT_FALSE(EhUtf8Valido("\xC3"));
    EXPECT_FALSE(EhUtf8Valido("\xE7\xE3o"));
    EXPECT_EQ(Aparar(" \t x y \r\n"), "x y");
    EXPECT_EQ(AparaBrancos(" \tx "), "\tx");
    EXPECT_EQ(PrimeirosCaracteres("ção   ", 3), "ção");
    EXPECT_EQ(ContarCaracteres("ção"), 3u);
    EXPECT_EQ(LiteralSql("D'Ávila"), "'D''Ávila'");
    EXPECT_TRUE(TemCaractereControle("a\rb"));
    EXPECT_FALSE(TemCaractereControle("ação"));
    EXPECT_TRUE(IguaisSemCaixa("Nm_Relatorio", "NM_RELATORIO"));
    EXPECT_EQ(Substituir("a b  c", " ", "§"), "a§b§§c");
}

}  // namespace
}  // namespace revorar
