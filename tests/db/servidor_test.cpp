// The host:path form against a real Firebird server on 127.0.0.1, which
// scripts/test starts; REVORAR_TESTE_FB_SENHA carries its SYSDBA password.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include <ibase.h>

#include "banco_teste.h"
#include "db/erro_banco.h"

namespace revorar {
namespace {

class Servidor : public ::testing::Test {
protected:
    void SetUp() override {
        const char* s = std::getenv("REVORAR_TESTE_FB_SENHA");
        if (!s || !*s) GTEST_SKIP() << "no Firebird server: run scripts/test to start one on 127.0.0.1";
        senha = s;
        banco.FecharConexao();
        // The server runs as the firebird user: give it the file and a way in.
        const passwd* fb = getpwnam("firebird");
        ASSERT_NE(fb, nullptr);
        ASSERT_EQ(chmod(banco.Pasta().Caminho().c_str(), 0755), 0);
        ASSERT_EQ(chown(banco.Arquivo().c_str(), fb->pw_uid, fb->pw_gid), 0);
    }
    teste::BancoTeste banco;
    std::string senha;
};

TEST_F(Servidor, ConectaPorHostECaminho) {
    BancoDados bd;
    teste::AbrirComoMonitor(bd, "127.0.0.1:" + banco.Arquivo(), {"sysdba", senha});
    Consulta q(*bd.IBD_BancoDados);
    q.Abrir("select count(*) as qtde from fix_relatorio_campo");
    EXPECT_GT(q.Valor(0, "qtde").ComoInteiro(), 0);
    EXPECT_EQ(bd.IBD_BancoDados->Verificar(), Conexao::Estado::Viva);
}

TEST_F(Servidor, SenhaErradaERecusada) {
    BancoDados bd;
    try {
        teste::AbrirComoMonitor(bd, "127.0.0.1:" + banco.Arquivo(), {"sysdba", senha + "x"});
        FAIL() << "a wrong password must be refused";
    } catch (const ErroBanco& e) {
        EXPECT_TRUE(e.Contem(isc_login)) << e.what();
    }
}

}  // namespace
}  // namespace revorar
