// Results read a batch at a time: batches of any size give the rows a
// whole fetch gives.
#include <gtest/gtest.h>
#include <ibase.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "banco_teste.h"
#include "db/cursor.h"
#include "db/erro_banco.h"

namespace revorar {
namespace {

using namespace std::chrono_literals;
using Relogio = std::chrono::steady_clock;

// n rows numbered from 0 (at most 100,000), with the given fields of `d0`.`n`
// ... the digits of the row number, as `a.n + 10 * b.n + ...`.
std::string Numeradas(int n, const std::string& campos) {
    return "with d as (select 0 as n from rdb$database union all select 1 from rdb$database union all select 2 "
           "from rdb$database union all select 3 from rdb$database union all select 4 from rdb$database union all "
           "select 5 from rdb$database union all select 6 from rdb$database union all select 7 from rdb$database "
           "union all select 8 from rdb$database union all select 9 from rdb$database), "
           "r as (select a.n + 10 * b.n + 100 * c.n + 1000 * e.n + 10000 * f.n as i "
           "from d a, d b, d c, d e, d f) select " +
           campos + " from r where i < " + std::to_string(n) + " order by i";
}

class Busca : public ::testing::Test {
protected:
    teste::BancoTeste banco;
};

// Every field of every row as text, batch after batch, against the same
// result fetched whole: texts of all lengths, padded CHARs, NULLs, blobs.
TEST_F(Busca, LotesDeQualquerTamanhoTrazemOMesmoQueABuscaInteira) {
    const std::string sql = Numeradas(
        3000,
        "i, iif(mod(i, 7) = 3, null, cast(rpad('', mod(i, 300), 'çaé€') as varchar(300) character set utf8)) as t, "
        "cast(substring('ça€' from 1 + mod(i, 3) for 1) as char(3) character set utf8) as sigla, "
        "iif(mod(i, 50) = 0, cast('nota ' || i as blob sub_type text), null) as nota, i * 1.5 as valor");
    Consulta inteira(banco.Con());
    inteira.Abrir(sql);
    ASSERT_EQ(inteira.Linhas(), 3000u);

    struct Caso {
        size_t linhas, bytes;
    };
    for (const Caso c : {Caso{7, SIZE_MAX}, Caso{1024, SIZE_MAX}, Caso{SIZE_MAX, 100000}}) {
        SCOPED_TRACE(std::to_string(c.linhas) + " linhas, " + std::to_string(c.bytes) + " bytes");
        Cursor cursor(banco.Con());
        cursor.Abrir(sql);
        ASSERT_EQ(cursor.Campos().size(), 5u);
        EXPECT_EQ(cursor.IndiceDe("SIGLA"), 2);
        Lote lote;  // the same batch, emptied and filled again
        size_t linha = 0, lotes = 0;
        for (bool mais = true; mais;) {
            mais = cursor.Buscar(lote, c.linhas, c.bytes);
            EXPECT_LE(lote.Linhas(), c.linhas);
            lotes += !lote.Vazio();
            for (size_t r = 0; r < lote.Linhas(); ++r, ++linha)
                for (size_t f = 0; f < 5; ++f) {
                    ASSERT_EQ(lote.Valor(r, f).ComoTexto(), inteira.Valor(linha, f).ComoTexto()) << linha << " " << f;
                    ASSERT_EQ(lote.Valor(r, f).EhNulo(), inteira.Valor(linha, f).EhNulo()) << linha << " " << f;
                }
        }
        EXPECT_EQ(linha, 3000u);
        EXPECT_GT(lotes, 1u);
        EXPECT_FALSE(cursor.Buscar(lote));  // over: nothing more, and no error
        EXPECT_TRUE(lote.Vazio());
    }
}

}  // namespace
}  // namespace revorar
