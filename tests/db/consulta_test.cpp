#include <gtest/gtest.h>

#include "banco_teste.h"
#include <ibase.h>

#include "db/consulta.h"
#include "db/erro_banco.h"

namespace revorar {
namespace {

using teste::BancoTeste;

class ConsultaTeste : public ::testing::Test {
protected:
    void SetUp() override {
        banco.Executar(
            "insert into tab_relatorio (id_relatorio, nm_relatorio, st_ativo, ho_publicacao, no_porta_ftp) "
            "values (1, 'Aplicação', 'S', '  ', 0);\n"
            "insert into tab_relatorio (id_relatorio) values (2);\n"
            "insert into cad_produto (id_produto, cd_produto, vl_venda, vl_atacado) values (1, '0042', 12.3456, -0.0001);\n"
            "insert into tab_cidade values (1, 'São Paulo', 'SP');\n");
    }
    BancoTeste banco;
};

TEST_F(ConsultaTeste, NulosLidosComoZeroDataZeroETextoVazio) {
    Consulta q(banco.Con());
    q.Abrir("select * from tab_relatorio where id_relatorio = 2");
    ASSERT_EQ(q.Linhas(), 1u);
    for (const char* nome : {"NM_RELATORIO", "ho_publicacao", "QT_MESES_PUBLICACAO", "DH_PROXIMA_PUBLIC", "ST_ATIVO"}) {
        const Campo c = q.Valor(0, nome);
        EXPECT_TRUE(c.EhNulo()) << nome;
        EXPECT_EQ(c.ComoTexto(), "") << nome;
        EXPECT_EQ(c.ComoInteiro(), 0) << nome;
    }
    EXPECT_EQ(q.Valor(0, "dh_proxima_public").ComoDataHora(), DataHora::De(1899, 12, 30));
    EXPECT_EQ(q.Valor(0, "dh_proxima_public").ComoDataHora().Ticks(), 0);
}

TEST_F(ConsultaTeste, TextosBrancosCharCortadoEAcentos) {
    Consulta q(banco.Con());
    q.Abrir("select r.nm_relatorio, r.st_ativo, r.ho_publicacao, r.no_porta_ftp, c.sg_estado, c.nm_cidade "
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
    q.Abrir("select vl_venda, vl_atacado, cd_produto, cast(42 as integer) as inteiro, "
            "cast(1.5 as double precision) as dobro, cast('2024-03-05' as date) as dia, "
            "cast('2024-03-05 08:09:10.1234' as timestamp) as momento, cast('13:14:15' as time) as hora "
            "from cad_produto");
    const Campo venda = q.Valor(0, "VL_VENDA");
    EXPECT_EQ(venda.Tipo(), TipoCampo::Bigint);
    EXPECT_EQ(venda.Escala(), 4);
    EXPECT_EQ(venda.ComoDecimal().valor, 123456);
    EXPECT_EQ(venda.ComoDecimal().casas, 4);
    EXPECT_EQ(venda.ComoTexto(), "12,3456");
    EXPECT_EQ(q.Valor(0, "vl_atacado").ComoDecimal().valor, -1);
    EXPECT_EQ(q.Valor(0, "cd_produto").ComoTexto(), "0042");
    EXPECT_EQ(q.Valor(0, "inteiro").Tipo(), TipoCampo::Integer);
    EXPECT_EQ(q.Valor(0, "inteiro").Escala(), 0);
    EXPECT_EQ(q.Valor(0, "inteiro").ComoTexto(), "42");
    EXPECT_EQ(q.Valor(0, "dobro").Tipo(), TipoCampo::Double);
    EXPECT_DOUBLE_EQ(q.Valor(0, "dobro").ComoDouble(), 1.5);
    EXPECT_EQ(q.Valor(0, "dia").ComoDataHora(), DataHora::De(2024, 3, 5));
    EXPECT_EQ(q.Valor(0, "dia").ComoTexto(), "05/03/2024");
    EXPECT_EQ(q.Valor(0, "momento").ComoDataHora().Formatar("dd.mm.yyyy hh:nn:ss"), "05.03.2024 08:09:10");
    EXPECT_EQ(q.Valor(0, "hora").ComoTexto(), "13:14:15");
    EXPECT_THROW(q.Valor(0, "nao_existe"), Erro);
}

TEST_F(ConsultaTeste, TextoQueNaoEInteiroFalhaComMensagem) {
    Consulta q(banco.Con());
    q.Abrir("select cast('12a' as varchar(5)) as t, cast(' 21' as varchar(5)) as u from rdb$database");
    EXPECT_THROW(q.Valor(0, "t").ComoInteiro(), Erro);
    EXPECT_EQ(q.Valor(0, "u").ComoInteiro(), 21);
}

TEST_F(ConsultaTeste, ResultadoVazioLeComoNulo) {
    Consulta q(banco.Con());
    q.Abrir("select qt_estoque_atual from cad_produto_estoque where id_produto = 99");
    EXPECT_TRUE(q.Vazia());
    EXPECT_TRUE(q.Valor(0, "qt_estoque_atual").EhNulo());
    EXPECT_EQ(q.Valor(0, "qt_estoque_atual").ComoDecimal().valor, 0);
}

TEST_F(ConsultaTeste, ErroDoBancoTrazAMensagemDoFirebird) {
    Consulta q(banco.Con());
    try {
        q.Abrir("select nada from tab_relatorio");
        FAIL();
    } catch (const ErroBanco& e) {
        EXPECT_NE(std::string(e.what()).find("NADA"), std::string::npos) << e.what();
        EXPECT_STREQ(e.NomeClasse(), "ErroBanco");
        EXPECT_NE(e.Codigo(), 0);
    }
}

TEST_F(ConsultaTeste, CommitRetainingMantemATransacaoEVisivelParaOutraConexao) {
    Transacao& t = *banco.Banco().IBT_BancoDados;
    Consulta q(banco.Con());
    q.Executar("update tab_relatorio set nm_relatorio = 'Novo' where id_relatorio = 2");
    q.CommitRetaining();
    EXPECT_TRUE(t.EmAndamento());
    BancoDados outro;
    teste::AbrirComoMonitor(outro, banco.Arquivo());
    Consulta o(*outro.IBD_BancoDados);
    o.Abrir("select nm_relatorio from tab_relatorio where id_relatorio = 2");
    EXPECT_EQ(o.Valor(0, "nm_relatorio").ComoTexto(), "Novo");
}

TEST_F(ConsultaTeste, ConflitoDeTravaFalhaNaHora) {
    Consulta q(banco.Con());
    q.Executar("update tab_relatorio set nm_relatorio = 'A' where id_relatorio = 2");  // not committed
    BancoDados outro;
    teste::AbrirComoMonitor(outro, banco.Arquivo());
    Consulta o(*outro.IBD_BancoDados);
    try {
        o.Executar("update tab_relatorio set dh_proxima_public = current_timestamp where id_relatorio = 2");
        FAIL() << "no-wait must fail at once";
    } catch (const ErroBanco& e) {
        EXPECT_TRUE(e.Contem(isc_lock_conflict) || e.Contem(isc_update_conflict)) << e.what();
    }
}

TEST_F(ConsultaTeste, BlobDeTextoELidoInteiro) {
    banco.Executar("create table notas (id integer, texto blob sub_type text character set win1252)");
    banco.Executar("insert into notas values (1, 'Observação')");
    Consulta q(banco.Con());
    q.Abrir("select texto from notas");
    EXPECT_EQ(q.Valor(0, "TEXTO").Tipo(), TipoCampo::BlobTexto);
    EXPECT_EQ(q.Valor(0, "TEXTO").ComoTexto(), "Observação");
}

}  // namespace
}  // namespace revorar
