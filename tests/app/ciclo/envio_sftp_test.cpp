// Uploads over SFTP to OpenSSH's server on 127.0.0.1, started by the test
// with a throwaway host key: the folder, the upload under a temporary name,
// the size read back, the rename over the report's name and the delete of
// the temporary file on a mismatch, as with FTP; a host key that is not in
// the known-hosts file stops the upload before the login.
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <regex>
#include <thread>

#include "ambiente_ciclo.h"
#include "entrega/canal_ftp.h"
#include "entrega/envio_arquivo.h"
#include "servidor_ssh.h"
#include "usuario_sistema.h"

namespace revorar {
namespace {

using namespace teste;
using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

class EnvioSftp : public CicloTeste {
protected:
    void SetUp() override {
        if (!EhRoot()) GTEST_SKIP() << "sshd logs in a local user made by the test, which needs root";
        ::chmod(raiz.Caminho().c_str(), 0755);  // the user's session walks into its home below
        usuario = std::make_unique<UsuarioSistema>(raiz / "casa");
        std::filesystem::create_directories(usuario->Casa() + "/relatorios");
        usuario->DarPosse(usuario->Casa());
        ::setenv("REVORAR_SSH_KNOWN_HOSTS", (raiz / "known_hosts").c_str(), 1);
        EscreverArquivo(Local("Vendas do mês"), std::string(50000, 'v'));
    }
    void TearDown() override { ::unsetenv("REVORAR_SSH_KNOWN_HOSTS"); }

    // A server whose host key the known-hosts file holds.
    std::unique_ptr<ServidorSsh> Servidor(ServidorSsh::Opcoes opcoes = {}) {
        auto s = std::make_unique<ServidorSsh>(*usuario, opcoes);
        EscreverArquivo(raiz / "known_hosts", "# servidores conhecidos\n" + s->LinhaHostsConhecidos() + "\n");
        return s;
    }
    void Enviar(const ServidorSsh& sshd, const std::string& servidor = "sftp://127.0.0.1",
                const std::string& pasta = "relatorios", std::optional<std::string> senha = {}) {
        banco.Executar("delete from tab_relatorio;\n");
        Inserir({.id = 7,
                 .nome = "Vendas do mês",
                 .tipo = 1,
                 .meses = 3,
                 .pasta = pasta,
                 .servidor = servidor,
                 .porta = sshd.Porta(),
                 .usuario = usuario->Nome(),
                 .senha = senha.value_or(usuario->Senha()),
                 .proxima = "2024-03-21 08:00:00",
                 .ultima = "2024-03-20 08:01:00"});
        painel.eventos.clear();
        CaptureStderr();
        EnviarPlanilha(7);
        registro = GetCapturedStderr();
    }
    std::string NaCasa(const std::string& nome) const { return usuario->Casa() + "/relatorios/" + nome; }
    // The requests OpenSSH's SFTP server logged, the temporary name written
    // as TEMP and the previous workbook's one set aside as ANTERIOR; the
    // absolute folder of the user's home cut to its relative form.
    std::vector<std::string> Pedidos(const ServidorSsh& sshd) const {
        std::vector<std::string> pedidos;
        std::istringstream log(sshd.PedidosSftp());
        const std::regex temporario(R"(\.Vendas do m\\303\\252s\.xls\.[0-9a-f]{16}\.part)");
        const std::regex anterior(R"(\.Vendas do m\\303\\252s\.xls\.[0-9a-f]{16}\.anterior)");
        for (std::string l; std::getline(log, l);) {
            l = std::regex_replace(std::regex_replace(l, temporario, "TEMP"), anterior, "ANTERIOR");
            l = Substituir(l, usuario->Casa() + "/", "");
            l = l.substr(0, l.find(" flags"));
            if (l.ends_with('\r')) l.pop_back();
            if (!l.starts_with("session")) pedidos.push_back(l);
        }
        return pedidos;
    }
    std::string Servidor(const ServidorSsh& s) const { return "servidor SFTP 127.0.0.1:" + std::to_string(s.Porta()); }
    size_t NaPasta() const {
        return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(usuario->Casa() + "/relatorios"),
                                                 std::filesystem::directory_iterator{}));
    }
    void ExpectCarimbosAntigos() {
        EXPECT_EQ(Carimbo(7, "dh_proxima_public"), "21.03.2024 08:00:00");
        EXPECT_EQ(Carimbo(7, "dh_ultima_public"), "20.03.2024 08:01:00");
    }

    PastaTemporaria raiz;
    std::unique_ptr<UsuarioSistema> usuario;
    std::string registro;
};

TEST_F(EnvioSftp, EnviaSubstituiConfereEReagenda) {
    const auto sshd = Servidor();
    const struct {
        const char* servidor;
        std::string pasta;  // under the login folder, or absolute
    } casos[] = {{"SFTP://127.0.0.1", "relatorios"}, {"sftp://127.0.0.1/", usuario->Casa() + "/relatorios"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.pasta);
        EscreverArquivo(NaCasa("Vendas do mês.xls"), "versão de ontem");
        usuario->DarPosse(NaCasa("Vendas do mês.xls"));
        Enviar(*sshd, c.servidor, c.pasta);
        EXPECT_EQ(painel.Notas(), std::vector<std::string>{}) << registro;
        EXPECT_EQ(LerArquivo(NaCasa("Vendas do mês.xls")), std::string(50000, 'v'));
        EXPECT_EQ(Carimbo(7, "dh_proxima_public"), "22.03.2024 08:00:00");
        EXPECT_NE(registro.find(": enviado"), std::string::npos) << registro;
        EXPECT_EQ(registro.find(usuario->Senha()), std::string::npos);
    }
    // The login was the report's password, and the session used SFTP.
    EXPECT_NE(sshd->Log().find("Accepted password for " + usuario->Nome()), std::string::npos) << sshd->Log();

    // Published by rename. curl's SFTP rename (libssh2's SSH_FXP_RENAME)
    // cannot overwrite on OpenSSH, so the previous file steps aside just
    // before the rename is repeated, and is removed once the new one has
    // its name.
    const std::string nome = "relatorios/Vendas do m\\303\\252s.xls";
    const std::vector<std::string> umEnvio = {"open \"relatorios/TEMP\"",
                                              "close \"relatorios/TEMP\" bytes read 0 written 50000",
                                              "open \"relatorios/TEMP\"",
                                              "close \"relatorios/TEMP\" bytes read 0 written 0",
                                              "rename old \"relatorios/TEMP\" new \"" + nome + "\"",
                                              "sent status Failure",
                                              "open \"relatorios/TEMP\"",
                                              "close \"relatorios/TEMP\" bytes read 0 written 0",
                                              "open \"" + nome + "\"",
                                              "close \"" + nome + "\" bytes read 0 written 0",
                                              "rename old \"" + nome + "\" new \"relatorios/ANTERIOR\"",
                                              "rename old \"relatorios/TEMP\" new \"" + nome + "\"",
                                              "remove name \"relatorios/ANTERIOR\""};
    std::vector<std::string> esperados = umEnvio;
    esperados.insert(esperados.end(), umEnvio.begin(), umEnvio.end());
    EXPECT_EQ(Pedidos(*sshd), esperados);
    EXPECT_EQ(NaPasta(), 1u);
}

// OpenSSH's SFTP server refusing every rename (sftp-server -P rename): the
// previous workbook stays where it is until the new one is stored directly
// under the report's name, with the note that says so.
TEST_F(EnvioSftp, ServidorQueNaoRenomeiaRecebeAPlanilhaDireto) {
    const auto sshd = Servidor({.semRenomear = true});
    EscreverArquivo(NaCasa("Vendas do mês.xls"), "versão de ontem");
    usuario->DarPosse(NaCasa("Vendas do mês.xls"));
    Enviar(*sshd);
    EXPECT_EQ(painel.Notas(), std::vector<std::string>{"O " + Servidor(*sshd) +
                                                       " não aceita renomear arquivos: a planilha é gravada direto com "
                                                       "o nome do relatório, e quem baixar o arquivo durante o envio "
                                                       "pode receber uma cópia incompleta."})
        << registro;
    EXPECT_EQ(LerArquivo(NaCasa("Vendas do mês.xls")), std::string(50000, 'v'));
    EXPECT_EQ(NaPasta(), 1u);
    EXPECT_EQ(Carimbo(7, "dh_proxima_public"), "22.03.2024 08:00:00");
    const std::string nome = "relatorios/Vendas do m\\303\\252s.xls";
    EXPECT_EQ(Pedidos(*sshd), (std::vector<std::string>{
                                  "open \"relatorios/TEMP\"", "close \"relatorios/TEMP\" bytes read 0 written 50000",
                                  "open \"relatorios/TEMP\"", "close \"relatorios/TEMP\" bytes read 0 written 0",
                                  "sent status Permission denied", "open \"relatorios/TEMP\"",
                                  "close \"relatorios/TEMP\" bytes read 0 written 0", "open \"" + nome + "\"",
                                  "close \"" + nome + "\" bytes read 0 written 0", "sent status Permission denied",
                                  "open \"" + nome + "\"", "close \"" + nome + "\" bytes read 0 written 0",
                                  "remove name \"relatorios/TEMP\"", "open \"" + nome + "\"",
                                  "close \"" + nome + "\" bytes read 0 written 50000", "open \"" + nome + "\"",
                                  "close \"" + nome + "\" bytes read 0 written 0"}));
}

// The server stores less than it was sent: the size read back differs, the
// temporary file is deleted, the previous one kept, and the report stays
// due, as with FTP.
TEST_F(EnvioSftp, TamanhoDiferenteApagaOTemporarioEMantemOAnterior) {
    const auto sshd = Servidor({.sftp = "perder-escrita"});
    EscreverArquivo(NaCasa("Vendas do mês.xls"), "versão de ontem");
    usuario->DarPosse(NaCasa("Vendas do mês.xls"));
    Enviar(*sshd);
    EXPECT_EQ(painel.Notas(), std::vector<std::string>{kMsgErroTransferencia});
    EXPECT_EQ(LerArquivo(NaCasa("Vendas do mês.xls")), "versão de ontem");
    EXPECT_EQ(NaPasta(), 1u);
    ExpectCarimbosAntigos();
    EXPECT_NE(registro.find("falhou: o servidor informou "), std::string::npos) << registro;
    EXPECT_EQ(registro.find("informou 50000 bytes"), std::string::npos) << registro;
}

// A host key missing from the known-hosts file, or different from the one
// there, is refused before the login; the note gives the key's fingerprint
// so that an administrator can check it and add it.
TEST_F(EnvioSftp, ChaveDoServidorDesconhecidaOuMudadaERecusada) {
    const auto sshd = Servidor();
    const ServidorSsh outro(*usuario, {});  // another key
    const std::string arquivo = raiz / "known_hosts";
    const std::string conferir = "; confira-a com o administrador do servidor antes de acrescentá-la ao arquivo.";
    const std::string nada = " A planilha não foi enviada e nada foi gravado no servidor.";
    const struct {
        const char* nome;
        std::optional<std::string> conhecidos;  // the file's text; none: no file
        std::string nota;
    } casos[] = {
        {"arquivo sem o servidor", "# vazio\n",
         "A chave do " + Servidor(*sshd) + " não é conhecida: ela não está em " + arquivo +
             ". Chave recebida: ssh-ed25519 " + sshd->ImpressaoDigital() + conferir + nada},
        {"sem arquivo", std::nullopt,
         "A chave do " + Servidor(*sshd) + " não é conhecida: ela não está em " + arquivo +
             ", que não existe. Chave recebida: ssh-ed25519 " + sshd->ImpressaoDigital() + conferir + nada},
        {"chave mudada",
         "[127.0.0.1]:" + std::to_string(sshd->Porta()) +
             outro.LinhaHostsConhecidos().substr(outro.LinhaHostsConhecidos().find(' ')) + "\n",
         "A chave do " + Servidor(*sshd) + " mudou: não é a que está em " + arquivo + ". Chave recebida: ssh-ed25519 " +
             sshd->ImpressaoDigital() + conferir + nada},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        std::filesystem::remove(arquivo);
        if (c.conhecidos) EscreverArquivo(arquivo, *c.conhecidos);
        Enviar(*sshd);
        EXPECT_EQ(painel.Notas(), std::vector<std::string>{c.nota}) << registro;
        EXPECT_FALSE(std::filesystem::exists(NaCasa("Vendas do mês.xls")));
        ExpectCarimbosAntigos();
    }
    // No password ever reached the server.
    EXPECT_EQ(sshd->Log().find(" password for "), std::string::npos) << sshd->Log();
}

TEST_F(EnvioSftp, LoginEPastaRecusados) {
    const auto sshd = Servidor();
    const std::string nada = " A planilha não foi enviada e nada foi gravado no servidor.";
    const struct {
        const char* nome;
        std::string pasta;
        std::optional<std::string> senha;
        std::string nota;
    } casos[] = {
        {"senha errada", "relatorios", "errada", "O " + Servidor(*sshd) + " recusou o usuário ou a senha." + nada},
        {"pasta inexistente", "nao/existe", std::nullopt,
         "A pasta 'nao/existe' não existe no " + Servidor(*sshd) + "." + nada},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        Enviar(*sshd, "sftp://127.0.0.1", c.pasta, c.senha);
        EXPECT_EQ(painel.Notas(), std::vector<std::string>{c.nota}) << registro;
        EXPECT_FALSE(std::filesystem::exists(NaCasa("Vendas do mês.xls")));
        ExpectCarimbosAntigos();
        EXPECT_EQ(registro.find("errada"), std::string::npos);
    }
}

// After the login the SFTP server stops answering (at the open of the
// upload): the wait ends by the reply limit, never hangs.
TEST_F(EnvioSftp, ServidorQueParaDeResponderECortado) {
    const auto sshd = Servidor({.sftp = "parar"});
    ciclo.Entrega.ftp.respostaS = 2;
    const auto inicio = std::chrono::steady_clock::now();
    Enviar(*sshd);
    EXPECT_LT(std::chrono::steady_clock::now() - inicio, std::chrono::seconds(30));
    ASSERT_EQ(painel.Notas().size(), 1u);
    EXPECT_TRUE(painel.Notas()[0].starts_with("O " + Servidor(*sshd) +
                                              " parou de responder. A planilha não foi "
                                              "enviada"))
        << painel.Notas()[0];
    ExpectCarimbosAntigos();
}

// The same silent server, and a stop asked for from another thread: the
// upload is abandoned within about a second, with no wait for the limit.
TEST_F(EnvioSftp, InterromperDepoisDoLoginAbandonaOEnvio) {
    const auto sshd = Servidor({.sftp = "parar"});
    ClienteFtp cliente(TemposFtp{
        .conexaoMs = 60000, .respostaS = 60, .aceiteMs = 60000, .velocidadeMinima = 1, .tempoVelocidadeS = 60});
    cliente.Endereco = *LerEnderecoFtp("sftp://127.0.0.1");
    cliente.Porta = sshd->Porta();
    cliente.Usuario = usuario->Nome();
    cliente.Senha = usuario->Senha();
    std::atomic<bool> parar{false};
    cliente.Interromper = [&parar] { return parar.load(); };
    std::thread quemPara([&parar] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // the login takes some of it
        parar = true;
    });
    const auto inicio = std::chrono::steady_clock::now();
    try {
        EnviarArquivo(cliente, "relatorios", Local("Vendas do mês"), "Vendas do mês.xls", 50000);
        ADD_FAILURE() << "the upload cannot end well";
    } catch (const ErroFtp& e) {
        EXPECT_TRUE(e.Interrompido());
        EXPECT_TRUE(std::string(e.what()).starts_with("O envio da planilha para o " + Servidor(*sshd) +
                                                      " foi interrompido. A planilha não foi enviada"))
            << e.what();
    }
    const auto depois = std::chrono::steady_clock::now() - inicio;
    quemPara.join();
    EXPECT_LT(depois, std::chrono::seconds(4));
    RecordProperty("ms", std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(depois).count()));
    EXPECT_NE(sshd->Log().find("Accepted password"), std::string::npos) << sshd->Log();
}

}  // namespace
}  // namespace revorar
