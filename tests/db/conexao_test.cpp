// The connection and its transaction end in either order, each one leaving
// the other without a link to it, and neither leaves the database locked.
#include "db/conexao.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "banco_teste.h"
#include "db/caminho_banco.h"
#include "db/consulta.h"
#include "db/erro_banco.h"
#include "platform/erro.h"

namespace revorar {
namespace {

using teste::BancoTeste;

// Keeps one connection, banco, outside the pair under test. Row 2 serves as the probe: while the
// pair holds it, banco cannot update it.
class ConexaoETransacao : public ::testing::Test {
protected:
    void SetUp() override { banco.Executar("insert into tab_relatorio (id_relatorio, nm_relatorio) values (2, 'B')"); }

    // Whether the row another connection may hold is free now (no wait).
    bool LinhaLivre() {
        // The update sets the column to itself, so a successful probe leaves the data as it was.
        // It also has to release the row again, or the next pass could not lock it.
        try {
            banco.Executar("update tab_relatorio set nm_relatorio = nm_relatorio where id_relatorio = 2");
            return true;
        } catch (const ErroBanco&) {
            return false;
        }
    }

    BancoTeste banco;
};

TEST_F(ConexaoETransacao, QualquerUmDosDoisPodeIrPrimeiroESemTravaDeixada) {
    // Both orders use the same row, so the second pass also depends on the first having left no
    // lock.
    for (const bool conexaoPrimeiro : {false, true}) {
        SCOPED_TRACE(conexaoPrimeiro ? "conexão primeiro" : "transação primeiro");
        BancoDados outro;
        teste::AbrirComoMonitor(outro, banco.Arquivo());
        ASSERT_EQ(outro.IBD_BancoDados->TransacaoPadrao(), outro.IBT_BancoDados.get());
        ASSERT_EQ(outro.IBT_BancoDados->BancoPadrao(), outro.IBD_BancoDados.get());
        // The temporary Consulta is gone at the end of this statement, but the lock belongs to the
        // transaction and stays, as the next check shows.
        Consulta(*outro.IBD_BancoDados).Executar("update tab_relatorio set nm_relatorio = 'X' where id_relatorio = 2");
        ASSERT_FALSE(LinhaLivre());

        if (conexaoPrimeiro) {
            outro.IBD_BancoDados.reset();  // rolls its transaction back, then detaches
            EXPECT_TRUE(LinhaLivre());
            Transacao& t = *outro.IBT_BancoDados;
            EXPECT_EQ(t.BancoPadrao(), nullptr);
            EXPECT_FALSE(t.EmAndamento());
            try {
                // Without a database there is nothing to start the transaction on, so it must be
                // refused with a message naming the transaction.
                t.Ativa();
                ADD_FAILURE() << "a transação sem banco começou";
            } catch (const Erro& e) {
                EXPECT_STREQ(e.what(), "A transação IBT_BancoDados não tem banco de dados");
            }
        } else {
            outro.IBT_BancoDados.reset();  // rolls back on the attachment still open
            EXPECT_TRUE(LinhaLivre());
            Conexao& c = *outro.IBD_BancoDados;
            EXPECT_EQ(c.TransacaoPadrao(), nullptr);
            EXPECT_TRUE(c.Aberta());
            try {
                Consulta(c).Abrir("select 1 from rdb$database");
                ADD_FAILURE() << "consulta sem transação";
            } catch (const Erro& e) {
                EXPECT_STREQ(e.what(), "A conexão IBD_BancoDados não tem transação");
            }
            c.Fechar();  // nothing left open on it
            EXPECT_FALSE(c.Aberta());
        }
    }
    // An 'X' here would mean that one of the two endings committed the pending update instead of
    // rolling it back.
    EXPECT_EQ(banco.Texto("select nm_relatorio from tab_relatorio where id_relatorio = 2"), "B");
}

TEST_F(ConexaoETransacao, UmaTransacaoPorConexaoEFecharEsperaPorEla) {
    BancoDados outro;
    teste::AbrirComoMonitor(outro, banco.Arquivo());
    Conexao& c = *outro.IBD_BancoDados;
    try {
        // The constructor is what throws, so segunda never comes to exist and no destructor runs
        // for it; the check after the block confirms that the first link was not overwritten.
        Transacao segunda(c, "IBT_Outra");
        ADD_FAILURE() << "segunda transação aceita";
    } catch (const Erro& e) {
        EXPECT_STREQ(e.what(), "A conexão IBD_BancoDados já tem a transação IBT_BancoDados");
    }
    EXPECT_EQ(c.TransacaoPadrao(), outro.IBT_BancoDados.get());

    // Even a select starts the transaction, which goes on after this temporary query is gone. That
    // is why Fechar refuses below.
    Consulta(c).Abrir("select 1 from rdb$database");
    try {
        c.Fechar();
        ADD_FAILURE() << "fechada com a transação em andamento";
    } catch (const Erro& e) {
        EXPECT_STREQ(e.what(), "A conexão IBD_BancoDados tem uma transação em andamento");
    }
    EXPECT_TRUE(c.Aberta());
    // The refused close must leave both connection and transaction usable, so a query still has to
    // work.
    Consulta q(c);
    q.Abrir("select 1 as um from rdb$database");
    EXPECT_EQ(q.Valor(0, "um").ComoInteiro(), 1);
}

}  // namespace
}  // namespace revorar
