// Results read a batch at a time: batches of any size give the rows a
// whole fetch gives, and a result fetched on one thread while another
// consumes it arrives whole and in order, or ends at the first failure of
// either side, or at a cancel, at once.
#include <gtest/gtest.h>
#include <ibase.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "banco_teste.h"
#include "db/busca_paralela.h"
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

TEST_F(Busca, EmParaleloChegaTudoEmOrdem) {
    const int n = static_cast<int>(kLotesEmCurso * kLinhasPorLote * 3 + 17);
    Cursor cursor(banco.Con());
    cursor.Abrir(Numeradas(n, "i, 'linha ' || i as t"));
    std::vector<int64_t> vistos;
    const std::thread::id chamador = std::this_thread::get_id();
    BuscarEmParalelo(cursor, [&](const Lote& l) {
        EXPECT_NE(std::this_thread::get_id(), chamador);
        if (vistos.size() % 5 == 0) std::this_thread::sleep_for(2ms);  // a slow writer now and then
        for (size_t r = 0; r < l.Linhas(); ++r) {
            vistos.push_back(l.Valor(r, 0).ComoInteiro());
            ASSERT_EQ(l.Valor(r, "T").ComoTexto(), "linha " + std::to_string(vistos.back()));
        }
    });
    ASSERT_EQ(vistos.size(), static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) ASSERT_EQ(vistos[static_cast<size_t>(i)], i);
}

// The database fails at a late row: its error reaches the caller, and the
// consumer got the rows before it (all but the batches the fetch may run
// ahead) and none past it.
TEST_F(Busca, ErroDoBancoNumaLinhaTardiaChegaAoChamador) {
    Cursor cursor(banco.Con());
    cursor.Abrir(Numeradas(20000, "i, 1 / (i - 15000) as inverso"));
    std::atomic<size_t> vistos{0};
    try {
        BuscarEmParalelo(cursor, [&](const Lote& l) { vistos += l.Linhas(); });
        ADD_FAILURE() << "a divisão por zero passou";
    } catch (const ErroBanco& e) {
        EXPECT_NE(std::string(e.what()).find("divide by zero"), std::string::npos) << e.what();
    }
    EXPECT_LE(vistos.load(), 15000u);
    EXPECT_GE(vistos.load(), (15000 / kLinhasPorLote - kLotesEmCurso) * kLinhasPorLote);
}

// The consumer fails: its error reaches the caller and the fetch stops,
// leaving the rest of the result unread.
TEST_F(Busca, FalhaDoConsumidorParaABusca) {
    Cursor cursor(banco.Con());
    cursor.Abrir(Numeradas(100000, "i"));
    size_t lotes = 0;
    try {
        BuscarEmParalelo(cursor, [&](const Lote&) {
            if (++lotes == 2) throw Erro("disco cheio");
        });
        ADD_FAILURE() << "a falha do consumidor se perdeu";
    } catch (const Erro& e) {
        EXPECT_STREQ(e.what(), "disco cheio");
    }
    EXPECT_EQ(lotes, 2u);
    Lote resto;
    EXPECT_TRUE(cursor.Buscar(resto, 10));
    EXPECT_GT(resto.Valor(0, 0).ComoInteiro(), static_cast<int64_t>(kLinhasPorLote));
    EXPECT_LT(resto.Valor(0, 0).ComoInteiro(), static_cast<int64_t>((kLotesEmCurso + 3) * kLinhasPorLote));
}

// A cancel from another thread, as a stop of the program sends it (again
// and again until the work ends), ends a long fetch at once, whether rows
// are flowing or the engine is still computing the next one.
TEST_F(Busca, CancelamentoEncerraUmaBuscaLonga) {
    const std::string lento =
        "(select count(*) from rdb$relation_fields a cross join rdb$relation_fields b where a.rdb$field_position "
        "+ i > b.rdb$field_position) as lento";
    for (const char* caso : {"linhas chegando", "primeira linha"}) {
        SCOPED_TRACE(caso);
        Cursor cursor(banco.Con());
        cursor.Abrir(std::string(caso) == "primeira linha" ? Numeradas(100000, lento) : Numeradas(100000, "i"));
        std::atomic<bool> fim{false};
        std::atomic<size_t> vistos{0};
        std::thread parada([&] {
            std::this_thread::sleep_for(300ms);
            while (!fim) {
                banco.Con().CancelarOperacao();
                std::this_thread::sleep_for(50ms);
            }
        });
        const auto inicio = Relogio::now();
        try {
            BuscarEmParalelo(cursor, [&](const Lote& l) {
                vistos += l.Linhas();
                std::this_thread::sleep_for(20ms);  // a writer slower than the fetch
            });
            ADD_FAILURE() << "a busca chegou ao fim apesar do cancelamento";
        } catch (const ErroBanco& e) {
            EXPECT_TRUE(e.Contem(isc_cancelled)) << e.what();
        }
        const auto duracao = Relogio::now() - inicio;
        fim = true;
        parada.join();
        EXPECT_LT(duracao, 4s);
        EXPECT_LT(vistos.load(), 100000u);
    }
}

}  // namespace
}  // namespace revorar
