// The cycle on a database reached through a Firebird server on 127.0.0.1
// (scripts/test starts one; REVORAR_TESTE_FB_SENHA carries its SYSDBA
// password): a connection that breaks between two passes is attached
// again, and a database that is shut down is reported and tried again at
// the next pass.
#include "ambiente_ciclo.h"
#include "processo.h"

namespace revorar {
namespace {

using namespace teste;

// Runs the publication cycle over a server attachment that the tests can cut from outside. SetUp
// hands the test database to the server, attaches to it, builds the cycle on that attachment and
// inserts one report. The clock stands at 08:03 and the report is due at 08:00, so a pass that
// reaches the database publishes it and moves it to 08:00 the next day. The tests break the
// attachment or shut the database, then call Timer1Timer and look at the generator calls, the
// panel's notes and the stored due time.
class CicloNoServidor : public ::testing::Test {
protected:
    void SetUp() override {
        senha = SenhaServidorTeste();
        // The skip leaves SetUp here with ciclo still null; TearDown runs even so, and must not
        // rely on it.
        if (senha.empty()) GTEST_SKIP() << "no Firebird server: run scripts/test to start one on 127.0.0.1";
        nome = EntregarAoServidor(banco);
        AbrirComoMonitor(bd, nome, {"sysdba", senha});
        DefinirCaminhoPrograma(programa / "velmoraRevorarOZO");
        ciclo = std::make_unique<CicloPublicacao>(*bd.IBD_BancoDados, painel, relogio, geradores, mensagens);
        TemposCurtos(*ciclo);
        InserirRelatorio(*bd.IBD_BancoDados, {.id = 1, .nome = "Produtos para Venda", .proxima = "2024-03-21 08:00:00"},
                         ftp->Porta());
    }
    void TearDown() override { DefinirCaminhoPrograma(""); }

    void Gfix(const std::string& argumentos) {
        const Saida s = Rodar("ISC_USER=SYSDBA ISC_PASSWORD='" + senha + "' gfix " + argumentos + " '" + nome + "'");
        ASSERT_EQ(s.status, 0) << s.texto;
    }

    BancoTeste banco{BancoTeste::Opcoes{.catalogo = false}};
    PastaTemporaria programa;
    std::string senha;
    std::string nome;
    BancoDados bd;
    std::unique_ptr<ServidorFtp> ftp = NovoServidorFtp();
    PainelGravado painel;
    RelogioFixo relogio{DataHora::De(2024, 3, 21, 8, 3)};
    GeradorTeste geradores;
    MensagensGravadas mensagens;
    // Declared last so that it is destroyed first, before the connection, panel, clock and
    // generators it was built on.
    std::unique_ptr<CicloPublicacao> ciclo;
};

TEST_F(CicloNoServidor, AnexoDerrubadoEntrePassagensERefeito) {
    std::string anexo;
    {
        Consulta q(*bd.IBD_BancoDados);
        q.Abrir("select current_connection as id from rdb$database");
        anexo = q.Valor(0, "id").ComoTexto();
    }
    {
        // A second attachment does the cut: deleting a row of mon$attachments makes Firebird close
        // the attachment it describes, here the cycle's own.
        BancoDados outro;
        AbrirComoMonitor(outro, nome, {"sysdba", senha});
        Consulta q(*outro.IBD_BancoDados);
        q.Executar("delete from mon$attachments where mon$attachment_id = " + anexo);
        q.CommitRetaining();
    }
    ciclo->Timer1Timer();
    ASSERT_EQ(geradores.chamadas.size(), 1u) << ::testing::PrintToString(painel.Notas());
    EXPECT_EQ(Carimbo(*bd.IBD_BancoDados, 1, "dh_proxima_public"), "22.03.2024 08:00:00");
}

TEST_F(CicloNoServidor, BancoDesligadoEAvisadoETentadoDeNovoNaPassagemSeguinte) {
    // Full shutdown refuses every new attachment, SYSDBA's included, and -force 0 drops the
    // existing ones without waiting.
    Gfix("-shut full -force 0");
    for (int passagem = 0; passagem < 2; ++passagem) {
        SCOPED_TRACE(passagem);
        painel.eventos.clear();
        EXPECT_NO_THROW(ciclo->Timer1Timer());
        ASSERT_EQ(painel.Notas().size(), 1u);
        EXPECT_TRUE(painel.Notas()[0].starts_with("Sem conexão com o banco de dados: ")) << painel.Notas()[0];
        EXPECT_TRUE(relogio.esperas.empty());  // the pass ends there, no walk
        EXPECT_TRUE(geradores.chamadas.empty());
    }
    Gfix("-online");
    // The failed passes left the due time at 08:00, so this pass still finds the report due.
    ciclo->Timer1Timer();
    ASSERT_EQ(geradores.chamadas.size(), 1u) << ::testing::PrintToString(painel.Notas());
    EXPECT_EQ(Carimbo(*bd.IBD_BancoDados, 1, "dh_proxima_public"), "22.03.2024 08:00:00");
}

}  // namespace
}  // namespace revorar
