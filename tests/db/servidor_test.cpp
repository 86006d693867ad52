// The host:path form against a real Firebird server on 127.0.0.1, which
// scripts/test starts; REVORAR_TESTE_FB_SENHA carries its SYSDBA password.
#include <gtest/gtest.h>
#include <ibase.h>

#include "banco_teste.h"
#include "db/erro_banco.h"

namespace revorar {
namespace {

// Each test gets a BancoTeste of its own, and nome is the name under which the server reaches it.
class Servidor : public ::testing::Test {
protected:
    void SetUp() override {
        senha = teste::SenhaServidorTeste();
        // GTEST_SKIP returns from SetUp here, so nome stays empty; gtest then leaves the test body
        // out too.
        if (senha.empty()) GTEST_SKIP() << "no Firebird server: run scripts/test to start one on 127.0.0.1";
        nome = teste::EntregarAoServidor(banco);
    }
    teste::BancoTeste banco;
    std::string senha;
    std::string nome;
};

TEST_F(Servidor, ConectaPorHostECaminho) {
    BancoDados bd;
    teste::AbrirComoMonitor(bd, nome, {"sysdba", senha});
    Consulta q(*bd.IBD_BancoDados);
    q.Abrir("select count(*) as qtde from fix_relatorio_campo");
    EXPECT_GT(q.Valor(0, "qtde").ComoInteiro(), 0);
    EXPECT_EQ(bd.IBD_BancoDados->Verificar(), Conexao::Estado::Viva);
}

TEST_F(Servidor, SenhaErradaERecusada) {
    BancoDados bd;
    try {
        // Appending to the real password gives one that differs from it, whatever it is.
        teste::AbrirComoMonitor(bd, nome, {"sysdba", senha + "x"});
        FAIL() << "a wrong password must be refused";
    } catch (const ErroBanco& e) {
        // The isc_login code tells a refused login from other failures, such as a server that does
        // not answer.
        EXPECT_TRUE(e.Contem(isc_login)) << e.what();
    }
}

}  // namespace
}  // namespace revorar
