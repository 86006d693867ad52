/*
 * Pins down the value types and text helpers by exact results, most of them at the edges: the day
 * numbering of DataHora, the scaled integers of Decimal, and conversion, trimming and counting of
 * text. A Decimal is a 64-bit valor divided by ten to the power of casas, and its tests go from
 * plain formatting to rescaling, doubles and subtraction. Where a result does not fit, they expect
 * an Erro, and some fix its full message.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "platform/data_hora.h"
#include "platform/decimal.h"
#include "platform/erro.h"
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
    // Day zero is 30/12/1899, so 1 January 1900 is day 2 and the day before zero is -1. The time
    // is the fraction: noon adds 0.5.
    EXPECT_DOUBLE_EQ(DataHora::De(1900, 1, 1).Serial(), 2.0);
    EXPECT_DOUBLE_EQ(DataHora::De(2024, 1, 1, 12).Serial(), 45292.5);
    EXPECT_EQ(DataHora().Formatar("dd/mm/yyyy"), "30/12/1899");
    EXPECT_EQ(DataHora::De(1899, 12, 29).Dias(), -1);
    EXPECT_EQ(DataHora::De(2024, 2, 28).MaisDias(1).Formatar("dd/mm"), "29/02");
    EXPECT_THROW(DataHora::De(2023, 2, 29), std::invalid_argument);
    // Hour 24 is refused, not carried over to the next day.
    EXPECT_THROW(DataHora::De(2024, 1, 1, 24), std::invalid_argument);
}

TEST(Decimal, TextoCurtoEEscala) {
    // 125000 at four places is 12.5: trailing zeros are dropped, and so is the separator when no
    // decimals remain.
    EXPECT_EQ((Decimal{125000, 4}).TextoCurto(','), "12,5");
    EXPECT_EQ((Decimal{70000, 4}).TextoCurto(','), "7");
    EXPECT_EQ((Decimal{-30000, 4}).TextoCurto(','), "-3");
    EXPECT_EQ((Decimal{-5, 4}).TextoCurto(','), "-0,0005");
    EXPECT_EQ((Decimal{0, 4}).TextoCurto(','), "0");
    // 1.5 becomes 2 and -1.5 becomes -2: a half moves away from zero on both sides.
    EXPECT_EQ((Decimal{15, 1}).NaEscala(0).valor, 2);
    EXPECT_EQ((Decimal{-15, 1}).NaEscala(0).valor, -2);
    EXPECT_EQ((Decimal{12, 0}).NaEscala(4).valor, 120000);
    EXPECT_TRUE((Decimal{5, 1}) == (Decimal{5000, 4}));
    EXPECT_DOUBLE_EQ((Decimal{123456, 4}).ComoDouble(), 12.3456);
}

// Rescaling and doubles that do not fit in 64 bits are errors, never a
// wrapped number; rounding stays half away from zero at any distance.
TEST(Decimal, EstouroEhErroEmVezDeOutroNumero) {
    struct Caso {
        Decimal d;
        int casas;
        int64_t esperado;
    };
    // The rows sit at the edge of the range. INT64_MAX at 18 places is 9.22 and rounds to 9; 5 at
    // 19 places rounds to 0, although its divisor, ten to the 19th, is itself beyond 64 bits.
    const Caso cabem[] = {
        {{INT64_MAX / 10, 0}, 1, INT64_MAX / 10 * 10},
        {{INT64_MIN, 0}, 0, INT64_MIN},
        {{-922337203685477, 0}, 4, -9223372036854770000},
        {{INT64_MAX, 18}, 0, 9},
        {{INT64_MIN, 18}, 0, -9},
        {{149, 3}, 1, 1},
        {{150, 3}, 1, 2},
        {{-150, 3}, 1, -2},
        {{-149, 3}, 1, -1},
        {{5, 19}, 0, 0},
    };
    for (const Caso& c : cabem) EXPECT_EQ(c.d.NaEscala(c.casas).valor, c.esperado) << c.d.valor << " " << c.casas;

    // The third value is only a filler, as no result is expected. In the first row
    // 922337203685477581 times ten passes INT64_MAX by 3.
    const Caso naoCabem[] = {
        {{INT64_MAX / 10 + 1, 0}, 1, 0},
        {{-(INT64_MAX / 10) - 2, 0}, 1, 0},
        {{1, 0}, 19, 0},
        {{1000000000000000, 0}, 4, 0},
    };
    for (const Caso& c : naoCabem) EXPECT_THROW(c.d.NaEscala(c.casas), Erro) << c.d.valor << " " << c.casas;
    try {
        (Decimal{-100000000000000000, 2}).NaEscala(4);
        ADD_FAILURE();
    } catch (const Erro& e) {
        // The message names the value itself, not the stored integer: -100000000000000000 at two
        // places is -1000000000000000, which at four places would need -10^19.
        EXPECT_STREQ(e.what(),
                     "O valor -1000000000000000 não cabe num número de 64 bits com 4 casas decimais "
                     "(limite de 922337203685477,5807 em valor absoluto)");
    }
    // Comparing never throws: a value that does not fit at the other's scale differs.
    EXPECT_FALSE((Decimal{INT64_MAX, 0}) == (Decimal{1, 4}));

    EXPECT_EQ(Decimal::DeDouble(12.3456, 4), (Decimal{123456, 4}));
    EXPECT_EQ(Decimal::DeDouble(-2.5, 0).valor, -3);
    // -2^63 is exactly INT64_MIN and fits, whereas 2^63 is one more than INT64_MAX.
    EXPECT_EQ(Decimal::DeDouble(-0x1p63, 0).valor, INT64_MIN);
    // The fourth value goes over the limit only once scaled by 10^4; NaN and infinity have no
    // integer form at all.
    for (double v : {0x1p63, 1e300, -1e300, 0x1p63 / 1e4 * 1.0001, std::nan(""), HUGE_VAL})
        EXPECT_THROW(Decimal::DeDouble(v, 4), Erro) << v;
    try {
        Decimal::DeDouble(1.5e16, 4);
        ADD_FAILURE();
    } catch (const Erro& e) {
        EXPECT_STREQ(e.what(),
                     "O valor 1,5e+16 não cabe num número de 64 bits com 4 casas decimais "
                     "(limite de 922337203685477,5807 em valor absoluto)");
    }
}

// A difference is exact at the larger scale, or an error naming the exact
// value that does not fit.
TEST(Decimal, SubtracaoExataOuErro) {
    struct Caso {
        Decimal a, b, esperado;
    };
    // The result takes the larger scale: 7 - 2.5 is 45 at one place. In the last row the first
    // operand becomes 9223372036854780000, beyond 64 bits, yet the difference is 4193, so the
    // range must be judged on the result and not on the operands.
    const Caso cabem[] = {
        {{200000, 4}, {75000, 4}, {125000, 4}},
        {{0, 4}, {30000, 4}, {-30000, 4}},
        {{7, 0}, {25, 1}, {45, 1}},
        {{INT64_MIN + 1, 4}, {1, 4}, {INT64_MIN, 4}},
        {{-1, 4}, {INT64_MAX, 4}, {INT64_MIN, 4}},
        // An operand beyond 64 bits at the other's scale, a result within.
        {{922337203685478, 0}, {INT64_MAX, 4}, {4193, 4}},
    };
    for (const Caso& c : cabem) {
        const Decimal r = c.a - c.b;
        EXPECT_EQ(r.valor, c.esperado.valor) << c.a.valor << " - " << c.b.valor;
        // The scale is compared apart because == holds for equal values at different scales, such
        // as 0.5 at one place and at four.
        EXPECT_EQ(r.casas, c.esperado.casas) << c.a.valor << " - " << c.b.valor;
    }
    // Negating INT64_MIN gives 2^63, one too many, so even zero minus it is an error.
    const Caso naoCabem[] = {
        {{INT64_MIN, 4}, {1, 4}, {}},
        {{0, 4}, {INT64_MIN, 4}, {}},
        {{INT64_MAX, 0}, {1, 4}, {}},
    };
    for (const Caso& c : naoCabem) EXPECT_THROW(c.a - c.b, Erro) << c.a.valor << " - " << c.b.valor;
    try {
        (Decimal{9000000000000000000, 4}) - (Decimal{-1000000000000000000, 4});
        ADD_FAILURE();
    } catch (const Erro& e) {
        EXPECT_STREQ(e.what(),
                     "O valor 1000000000000000 não cabe num número de 64 bits com 4 casas decimais "
                     "(limite de 922337203685477,5807 em valor absoluto)");
    }
}

TEST(Texto, ConversoesEAparos) {
    // Byte 80 is the euro sign in Windows-1252 but a control code in Latin-1, so it tells the two
    // encodings apart.
    EXPECT_EQ(Win1252ParaUtf8("Aplica\xE7\xE3o \x80"), "Aplicação €");
    EXPECT_EQ(ComoUtf8("Aplicação"), "Aplicação");
    // A lead byte without its continuation is incomplete, and so invalid; the next line shows
    // Windows-1252 bytes failing too.
    EXPECT_FALSE(EhUtf8Valido("\xC3"));
    EXPECT_FALSE(EhUtf8Valido("\xE7\xE3o"));
    EXPECT_EQ(Aparar(" \t x y \r\n"), "x y");
    // Only spaces go here, so the tab stays, whereas Aparar also removes tabs and line ends.
    EXPECT_EQ(AparaBrancos(" \tx "), "\tx");
    // Characters are counted, not bytes: "ção" is three characters in five bytes.
    EXPECT_EQ(PrimeirosCaracteres("ção   ", 3), "ção");
    EXPECT_EQ(ContarCaracteres("ção"), 3u);
    // The quote inside is doubled, as SQL requires, so it does not end the literal.
    EXPECT_EQ(LiteralSql("D'Ávila"), "'D''Ávila'");
    EXPECT_TRUE(TemCaractereControle("a\rb"));
    EXPECT_FALSE(TemCaractereControle("ação"));
    EXPECT_TRUE(IguaisSemCaixa("Nm_Relatorio", "NM_RELATORIO"));
    EXPECT_EQ(Substituir("a b  c", " ", "§"), "a§b§§c");
}

}  // namespace
}  // namespace revorar
