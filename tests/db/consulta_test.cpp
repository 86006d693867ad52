/*
 * Runs statements against a real test database through Consulta and checks how the results are
 * read: NULLs, blanks, character sets, scaled numbers, dates, blobs and large results. The fixture
 * inserts a few known rows, a test opens a query on the shared connection, and Valor gives a Campo
 * that is converted to the type asked for. Other tests cover failing statements and what a second
 * connection sees or is refused. Changes made through a Consulta stay in its transaction until
 * committed, which the two-connection tests rely on.
 */
#include "db/consulta.h"

#include <gtest/gtest.h>
#include <ibase.h>

#include <string>
#include <vector>

#include "banco_teste.h"
#include "db/erro_banco.h"

namespace revorar {
namespace {

using teste::BancoTeste;

class ConsultaTeste : public ::testing::Test {
protected:
    void SetUp() override {
        // Report 2 gets only its id, so its other columns can be read as NULL, while report 1
        // holds the near misses: blanks and a zero, which are not NULL. The value -0.0001 is the
        // smallest step at four places.
        banco.Executar(
            "insert into tab_relatorio (id_relatorio, nm_relatorio, st_ativo, ho_publicacao, no_porta_ftp) "
            "values (1, 'Aplicação', 'S', '  ', 0);\n"
            "insert into tab_relatorio (id_relatorio) values (2);\n"
            "insert into cad_produto (id_produto, cd_produto, vl_venda, vl_atacado) values (1, '0042', 12.3456, "
            "-0.0001);\n"
            "insert into tab_cidade values (1, 'São Paulo', 'SP');\n");
    }
    BancoTeste banco;
};

TEST_F(ConsultaTeste, NulosLidosComoZeroDataZeroETextoVazio) {
    Consulta q(banco.Con());
    q.Abrir("select * from tab_relatorio where id_relatorio = 2");
    ASSERT_EQ(q.Linhas(), 1u);
    // The names mix upper and lower case on purpose, since column lookup ignores case. The columns
    // differ in type, yet a NULL reads as empty text and as 0 in each.
    for (const char* nome : {"NM_RELATORIO", "ho_publicacao", "QT_MESES_PUBLICACAO", "DH_PROXIMA_PUBLIC", "ST_ATIVO"}) {
        const Campo c = q.Valor(0, nome);
        EXPECT_TRUE(c.EhNulo()) << nome;
        EXPECT_EQ(c.ComoTexto(), "") << nome;
        EXPECT_EQ(c.ComoInteiro(), 0) << nome;
    }
    // Day zero of this date type is 30/12/1899, with a tick count of 0, so a NULL date equals that
    // day and only EhNulo tells them apart.
    EXPECT_EQ(q.Valor(0, "dh_proxima_public").ComoDataHora(), DataHora::De(1899, 12, 30));
    EXPECT_EQ(q.Valor(0, "dh_proxima_public").ComoDataHora().Ticks(), 0);
}

TEST_F(ConsultaTeste, TextosBrancosCharCortadoEAcentos) {
    Consulta q(banco.Con());
    // There is no join condition: report 1 is paired with the city inserted by the fixture, giving
    // both tables' columns in one row.
    q.Abrir(
        "select r.nm_relatorio, r.st_ativo, r.ho_publicacao, r.no_porta_ftp, c.sg_estado, c.nm_cidade "
        "from tab_relatorio r, tab_cidade c where r.id_relatorio = 1");
    EXPECT_EQ(q.Valor(0, "nm_relatorio").ComoTexto(), "Aplicação");  // through a WIN1252 column
    EXPECT_EQ(q.Valor(0, "ST_ATIVO").ComoTexto(), "S");              // CHAR(1), not "S" + three blanks
    EXPECT_EQ(q.Valor(0, "SG_ESTADO").ComoTexto(), "SP");
    EXPECT_EQ(q.Valor(0, "NM_CIDADE").ComoTexto(), "São Paulo");
    EXPECT_EQ(q.Valor(0, "HO_PUBLICACAO").ComoTexto(), "  ");  // blanks are not empty
    EXPECT_FALSE(q.Valor(0, "HO_PUBLICACAO").EhNulo());
    EXPECT_EQ(q.Valor(0, "NO_PORTA_FTP").ComoTexto(), "0");  // 0 passes an emptiness test
    EXPECT_EQ(q.Valor(0, "nm_relatorio").Tipo(), TipoCampo::Varchar);
    EXPECT_EQ(q.Valor(0, "st_ativo").Tipo(), TipoCampo::Char);
}

TEST_F(ConsultaTeste, DecimaisExatosETipos) {
    Consulta q(banco.Con());
    q.Abrir(
        "select vl_venda, vl_atacado, cd_produto, cast(42 as integer) as inteiro, "
        "cast(1.5 as double precision) as dobro, cast('2024-03-05' as date) as dia, "
        "cast('2024-03-05 08:09:10.1234' as timestamp) as momento, cast('13:14:15' as time) as hora "
        "from cad_produto");
    // The value travels as a 64-bit integer with a scale: 12.3456 is 123456 with 4 places, so no
    // floating-point rounding comes in. The text form uses a decimal comma.
    const Campo venda = q.Valor(0, "VL_VENDA");
    EXPECT_EQ(venda.Tipo(), TipoCampo::Bigint);
    EXPECT_EQ(venda.Escala(), 4);
    EXPECT_EQ(venda.ComoDecimal().valor, 123456);
    EXPECT_EQ(venda.ComoDecimal().casas, 4);
    EXPECT_EQ(venda.ComoTexto(), "12,3456");
    // -0.0001 is -1 at four places; the sign must survive although the integer part is zero.
    EXPECT_EQ(q.Valor(0, "vl_atacado").ComoDecimal().valor, -1);
    EXPECT_EQ(q.Valor(0, "cd_produto").ComoTexto(), "0042");
    EXPECT_EQ(q.Valor(0, "inteiro").Tipo(), TipoCampo::Integer);
    EXPECT_EQ(q.Valor(0, "inteiro").Escala(), 0);
    EXPECT_EQ(q.Valor(0, "inteiro").ComoTexto(), "42");
    EXPECT_EQ(q.Valor(0, "dobro").Tipo(), TipoCampo::Double);
    EXPECT_DOUBLE_EQ(q.Valor(0, "dobro").ComoDouble(), 1.5);
    EXPECT_EQ(q.Valor(0, "dia").ComoDataHora(), DataHora::De(2024, 3, 5));
    EXPECT_EQ(q.Valor(0, "dia").ComoTexto(), "05/03/2024");
    // In this format mm is the month and nn the minutes; the fraction .1234 does not show up in
    // the text.
    EXPECT_EQ(q.Valor(0, "momento").ComoDataHora().Formatar("dd.mm.yyyy hh:nn:ss"), "05.03.2024 08:09:10");
    EXPECT_EQ(q.Valor(0, "hora").ComoTexto(), "13:14:15");
    // A misspelt column is an error and does not read as NULL, which would hide the mistake.
    EXPECT_THROW(q.Valor(0, "nao_existe"), Erro);
}

TEST_F(ConsultaTeste, TextoQueNaoEInteiroFalhaComMensagem) {
    Consulta q(banco.Con());
    // The whole text has to be a number: '12a' is refused instead of read as 12, while the leading
    // blank of ' 21' is accepted.
    q.Abrir("select cast('12a' as varchar(5)) as t, cast(' 21' as varchar(5)) as u from rdb$database");
    EXPECT_THROW(q.Valor(0, "t").ComoInteiro(), Erro);
    EXPECT_EQ(q.Valor(0, "u").ComoInteiro(), 21);
}

TEST_F(ConsultaTeste, ResultadoVazioLeComoNulo) {
    Consulta q(banco.Con());
    q.Abrir("select qt_estoque_atual from cad_produto_estoque where id_produto = 99");
    EXPECT_TRUE(q.Vazia());
    // Row 0 of an empty result reads as NULL, so a caller may fetch a single value without testing
    // Vazia first. This holds for the empty result only: past the end of a filled one, Valor
    // throws.
    EXPECT_TRUE(q.Valor(0, "qt_estoque_atual").EhNulo());
    EXPECT_EQ(q.Valor(0, "qt_estoque_atual").ComoDecimal().valor, 0);
}

TEST_F(ConsultaTeste, ErroDoBancoTrazAMensagemDoFirebird) {
    Consulta q(banco.Con());
    try {
        // Firebird folds unquoted names to upper case, so its message mentions NADA.
        q.Abrir("select nada from tab_relatorio");
        FAIL();
    } catch (const ErroBanco& e) {
        EXPECT_NE(std::string(e.what()).find("NADA"), std::string::npos) << e.what();
        EXPECT_STREQ(e.NomeClasse(), "ErroBanco");
        EXPECT_NE(e.Codigo(), 0);
    }
}

// A NUL inside a statement (from a catalogue expression, say) would end it
// there for the database, which would then run only what came before: such a
// statement is refused whole, with nothing sent.
TEST_F(ConsultaTeste, NulNoComandoNaoCortaORestante) {
    using namespace std::string_literals;
    // The s suffix below keeps the text after the NUL, since a plain literal would lose it on
    // becoming a std::string. There are 61 characters before the NUL, so the position in the
    // message, 62, counts from 1.
    Consulta q(banco.Con());
    // The counter shows whether anything was sent, which the exception alone would not prove.
    const uint64_t antes = banco.Con().ComandosEnviados;
    try {
        q.Abrir("select id_relatorio from tab_relatorio where id_relatorio = 2\0 and 1 = 0"s);
        ADD_FAILURE() << q.Linhas() << " linha(s) do comando cortado";
    } catch (const ErroBanco& e) {
        // Caught ahead of Erro to tell a complaint from the database, meaning the statement was
        // sent, from the refusal expected below.
        ADD_FAILURE() << "enviado ao banco: " << e.what();
    } catch (const Erro& e) {
        EXPECT_EQ(std::string(e.what()),
                  "O comando SQL tem um caractere nulo na posição 62 e não foi enviado ao banco.");
    }
    // Cut at the NUL, this update would lose its where clause and rename every report.
    EXPECT_THROW(q.Executar("update tab_relatorio set nm_relatorio = 'Cortado'\0 where id_relatorio = 2"s), Erro);
    EXPECT_EQ(banco.Con().ComandosEnviados, antes);
    EXPECT_EQ(banco.Texto("select count(*) from tab_relatorio where nm_relatorio = 'Cortado'"), "0");
}

TEST_F(ConsultaTeste, CommitRetainingMantemATransacaoEVisivelParaOutraConexao) {
    Transacao& t = *banco.Banco().IBT_BancoDados;
    Consulta q(banco.Con());
    q.Executar("update tab_relatorio set nm_relatorio = 'Novo' where id_relatorio = 2");
    q.CommitRetaining();
    EXPECT_TRUE(t.EmAndamento());
    // A second connection is needed because the first one sees its own changes even before a
    // commit.
    BancoDados outro;
    teste::AbrirComoMonitor(outro, banco.Arquivo());
    Consulta o(*outro.IBD_BancoDados);
    o.Abrir("select nm_relatorio from tab_relatorio where id_relatorio = 2");
    EXPECT_EQ(o.Valor(0, "nm_relatorio").ComoTexto(), "Novo");
}

TEST_F(ConsultaTeste, ConflitoDeTravaFalhaNaHora) {
    Consulta q(banco.Con());
    // The transaction stays open with the row locked until the end of the test, so the second
    // connection's update is bound to collide with it.
    q.Executar("update tab_relatorio set nm_relatorio = 'A' where id_relatorio = 2");  // not committed
    BancoDados outro;
    teste::AbrirComoMonitor(outro, banco.Arquivo());
    Consulta o(*outro.IBD_BancoDados);
    try {
        o.Executar("update tab_relatorio set dh_proxima_public = current_timestamp where id_relatorio = 2");
        FAIL() << "no-wait must fail at once";
    } catch (const ErroBanco& e) {
        // Firebird may report the collision under either code, so both are accepted.
        EXPECT_TRUE(e.Contem(isc_lock_conflict) || e.Contem(isc_update_conflict)) << e.what();
    }
}

TEST_F(ConsultaTeste, BlobDeTextoELidoInteiro) {
    // The table is created in a call of its own, because Firebird cannot use a new table until its
    // creation is committed.
    banco.Executar("create table notas (id integer, texto blob sub_type text character set win1252)");
    banco.Executar("insert into notas values (1, 'Observação')");
    Consulta q(banco.Con());
    q.Abrir("select texto from notas");
    EXPECT_EQ(q.Valor(0, "TEXTO").Tipo(), TipoCampo::BlobTexto);
    EXPECT_EQ(q.Valor(0, "TEXTO").ComoTexto(), "Observação");
}

// Rows are stored compactly, the texts apart from the fixed-size fields and
// both in blocks: thousands of rows cross many block boundaries, with texts of
// every length from empty to 300 characters of one to three bytes, NULLs,
// padded CHARs, blobs, and raw WIN1252 bytes in a NONE column.
TEST_F(ConsultaTeste, MuitasLinhasComTextosDeTodosOsTamanhos) {
    banco.Executar(
        "create table linhas (id integer, texto varchar(300) character set utf8, sigla char(3) character set utf8, "
        "nota blob sub_type text, bruto varchar(5) character set none, valor double precision)");
    // Each column follows from the row number, so the loop below can work out what to expect. Row
    // 4 has the text 'çaé€' (4 characters), the sigla 'a' padded to three, no nota, the bruto
    // bytes since 4 is even, and 6.0 as valor. Row 10 has a NULL text because 10 mod 7 is 3, and a
    // NULL sigla because 10 is a multiple of 5.
    banco.Executar(
        "execute block as declare i integer = 0; begin while (i < 3000) do begin "
        "insert into linhas values (:i, iif(mod(:i, 7) = 3, null, rpad('', mod(:i, 300), 'çaé€')), "
        "iif(mod(:i, 5) = 0, null, substring('ça€' from 1 + mod(:i, 3) for 1)), "
        "iif(mod(:i, 50) = 0, 'nota ' || :i, null), iif(mod(:i, 2) = 0, cast(x'E7E36F' as varchar(5) character set "
        "none), null), "
        ":i * 1.5); i = i + 1; end end");
    const std::vector<std::string> padrao = {"ç", "a", "é", "€"};
    const std::vector<std::string> siglas = {"ç  ", "a  ", "€  "};  // CHAR(3): kept at 3 characters

    Consulta q(banco.Con());
    q.Abrir("select * from linhas order by id");
    // The same Consulta is opened again while it holds 3000 rows; the count checked next would
    // show rows piling up.
    q.Abrir("select id, texto, sigla, nota, bruto, valor from linhas order by id");  // the first result is dropped
    ASSERT_EQ(q.Linhas(), 3000u);
    for (size_t i = 0; i < q.Linhas(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(q.Valor(i, "id").ComoInteiro(), static_cast<int64_t>(i));
        std::string texto;
        // Repeats the four characters up to i mod 300 of them: row 305 gets five, 'çaé€ç'.
        for (size_t k = 0; k < i % 300; ++k) texto += padrao[k % padrao.size()];
        const Campo t = q.Valor(i, "texto");
        EXPECT_EQ(t.EhNulo(), i % 7 == 3);
        EXPECT_EQ(t.ComoTexto(), i % 7 == 3 ? "" : texto);
        EXPECT_EQ(q.Valor(i, "sigla").ComoTexto(), i % 5 == 0 ? "" : siglas[i % 3]);
        EXPECT_EQ(q.Valor(i, "nota").ComoTexto(), i % 50 == 0 ? "nota " + std::to_string(i) : "");
        EXPECT_EQ(q.Valor(i, "bruto").ComoTexto(), i % 2 == 0 ? "ção" : "");
        // Exact comparison is right here, since multiples of 1.5 of this size have an exact double
        // form.
        EXPECT_EQ(q.Valor(i, "valor").ComoDouble(), static_cast<double>(i) * 1.5);
        // One bad row tends to mean many, so the loop stops after the first instead of reporting
        // thousands.
        if (HasFailure()) break;
    }
    EXPECT_EQ(q.Valor(0, "texto").ComoTexto(), "");  // empty, not NULL
    EXPECT_FALSE(q.Valor(0, "texto").EhNulo());
    EXPECT_EQ(q.Valor(0, "sigla").Tipo(), TipoCampo::Char);
    EXPECT_EQ(q.Valor(0, "nota").Tipo(), TipoCampo::BlobTexto);
    // Rows count from 0, so 3000 is the first index past the end.
    EXPECT_THROW(q.Valor(3000, "id"), Erro);
}

// A double that does not fit in 64 bits at 4 places (or at none, as an
// integer) is an error, not a wrapped number; one that fits stays exact.
TEST_F(ConsultaTeste, DoubleGrandeDemaisParaDecimalEhErro) {
    Consulta q(banco.Con());
    // A signed 64-bit integer ends near 9.2e18, so with four places the largest value is near
    // 9.2e14. -1e16 would need -1e20 and fails as a decimal, though it fits as an integer;
    // -562949953421312 needs about -5.6e18 and fits.
    q.Abrir(
        "select cast(1e300 as double precision) as enorme, cast(-1e16 as double precision) as negativo, "
        "cast(1e30 as float) as flutuante, cast(-562949953421312 as double precision) as cabe "
        "from rdb$database");
    for (const char* nome : {"enorme", "negativo", "flutuante"}) {
        const Campo c = q.Valor(0, nome);
        try {
            c.ComoDecimal();
            // Reached only when the first call did not throw, so the conversion is repeated just
            // to show the wrong number.
            ADD_FAILURE() << nome << " virou " << c.ComoDecimal().TextoCurto(',');
        } catch (const Erro& e) {
            EXPECT_NE(std::string(e.what()).find("não cabe num número de 64 bits com 4 casas decimais"),
                      std::string::npos)
                << e.what();
        }
        // The text form does not depend on the value fitting in a decimal, so it must work for
        // those refused above.
        EXPECT_NO_THROW(c.ComoTexto()) << nome;
    }
    EXPECT_THROW(q.Valor(0, "enorme").ComoInteiro(), Erro);
    EXPECT_EQ(q.Valor(0, "negativo").ComoInteiro(), -10000000000000000);
    EXPECT_EQ(q.Valor(0, "cabe").ComoDecimal(), (Decimal{-562949953421312, 0}));  // 2^49: exact at 4 places
    EXPECT_EQ(q.Valor(0, "enorme").ComoTexto(), "1e+300");
}

}  // namespace
}  // namespace revorar
