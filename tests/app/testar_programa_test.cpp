// The real program's checks, run as an operator runs them: --testar N
// against real FTP, FTPS and SFTP servers (exit 0, the server's folder as
// it was, ERP's tables untouched) and against a closed port, a refused
// login and a missing folder (exit 1 with the report's note);
// --testar-alertas against aiosmtpd with STARTTLS and AUTH and an HTTPS
// endpoint, both with a test authority.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>

#include "autoridade_teste.h"
#include "instalacao_teste.h"
#include "portas.h"
#include "processo.h"
#include "servidor_ftp.h"
#include "servidor_ssh.h"
#include "servidor_vsftpd.h"
#include "servidores_alerta.h"
#include "usuario_sistema.h"

namespace revorar {
namespace {

namespace fs = std::filesystem;
using namespace teste;

// Maps each regular file's full path to its bytes, so two snapshots differ if a file was added,
// removed, renamed or rewritten. Folders are skipped, so an empty folder that comes or goes isn't
// seen, nor is a change of mode or time.
std::map<std::string, std::string> Conteudo(const std::string& pasta) {
    std::map<std::string, std::string> r;
    for (const auto& e : fs::recursive_directory_iterator(pasta))
        if (e.is_regular_file()) r[e.path().string()] = LerArquivo(e.path());
    return r;
}

class TestarPrograma : public ::testing::Test {
protected:
    TestarPrograma() {
        // The run uses a copy inside the installation, and overwrite_existing replaces a program
        // already at that path where copy_file would otherwise throw. The members are built before
        // this body, so inst can already give the path.
        fs::copy_file(REVORAR_PROGRAMA, inst.Programa(), fs::copy_options::overwrite_existing);
        fs::permissions(inst.Programa(), fs::perms::owner_all);
    }

    // Adds one active report whose destination is the thing under test. The values go between the
    // quotes as they are, so callers pass text without an apostrophe. The name comes from the id:
    // 1 gives 'Relatório 1', which the expected output repeats. Both dates are fixed, so a check
    // that rescheduled the report would show in Linhas.
    void Relatorio(int id, const std::string& servidor, int porta, const std::string& usuario, const std::string& senha,
                   const std::string& pasta) {
        inst.banco.Executar(
            "insert into tab_relatorio (id_relatorio, nm_relatorio, st_ativo, id_tp_relatorio, ho_publicacao, "
            "ds_pasta_ftp, ds_servidor_ftp, no_porta_ftp, ds_usuario_ftp, ds_senha_ftp, dh_proxima_public, "
            "dh_ultima_public) values (" +
            std::to_string(id) + ", 'Relatório " + std::to_string(id) + "', 'S', 2, '08:00', '" + pasta + "', '" +
            servidor + "', " + std::to_string(porta) + ", '" + usuario + "', '" + senha +
            "', '2024-03-21 08:00:00', '2024-03-20 08:00:00')");
    }
    // What the ERP's table holds of every report, to see that a check changed nothing.
    std::string Linhas() {
        // In SQL a null joined to text makes the whole text null, and list() leaves nulls out, so
        // without coalesce a report with an empty date would vanish from the comparison.
        return inst.banco.Texto(
            "select list(id_relatorio || ':' || coalesce(dh_proxima_public, '') || ':' || "
            "coalesce(dh_ultima_public, ''), ';') from tab_relatorio");
    }
    // Runs the installed copy through a shell. The arguments aren't quoted, so "--testar 1"
    // arrives as two, while paths are quoted. The assignments before the program hold for this run
    // alone, and XDG_STATE_HOME points to the temporary folder. With 2>&1 the text holds both
    // output streams, so the searches for a leaked password cover errors too.
    Saida Programa(const std::string& argumentos, const std::string& ambiente = {}) {
        inst.banco.FecharConexao();  // the embedded engine holds the file for one process
        const Saida s = Rodar("XDG_STATE_HOME='" + estado.Caminho() + "' ISC_USER=sysdba ISC_PASSWORD= " + ambiente +
                              " '" + inst.Programa() + "' " + argumentos + " 2>&1");
        std::cout << s.texto;
        return s;
    }

    InstalacaoTeste inst;
    PastaTemporaria estado;
};

// Rows 2, 3 and 4 each differ from the good row 1 in one thing, the port, the user or the folder,
// so each must fail at its own step and no other.
TEST_F(TestarPrograma, DestinoBomSaiZeroENaoMudaNadaOsRuinsSaemUmComANota) {
    ServidorFtp ftp;
    fs::create_directories(ftp.Raiz() + "/relatorios");
    // A file under the report's own name is already there: a check that published, overwrote or
    // deleted it would change the snapshot taken below.
    EscreverArquivo(ftp.Raiz() + "/relatorios/Relatório 1.xls", "versão de ontem");
    const std::string usuario = ftp.Config().usuario, senha = ftp.Config().senha;
    Relatorio(1, "127.0.0.1", ftp.Porta(), usuario, senha, "relatorios");
    const int fechada = PortaLivre();
    Relatorio(2, "127.0.0.1", fechada, usuario, senha, "relatorios");
    Relatorio(3, "127.0.0.1", ftp.Porta(), "intruso", senha, "relatorios");
    Relatorio(4, "127.0.0.1", ftp.Porta(), usuario, senha, "nao-existe");
    // Both snapshots come after the four rows and the old file are in place and before the first
    // run, so the comparison at the end covers the good run and the three bad ones together.
    const std::string linhas = Linhas();
    const auto antes = Conteudo(ftp.Raiz());
    const std::string servidor = "servidor FTP 127.0.0.1:";

    const Saida bom = Programa("--testar 1");
    EXPECT_EQ(bom.status, 0) << bom.texto;
    // Each piece is searched on its own, so their order isn't checked. They start at " ms" because
    // the time before it varies, and the test file's name stops at the dot because what follows
    // isn't fixed here.
    for (const std::string& trecho : std::vector<std::string>{
             "Relatório 1 ('Relatório 1'): DS_SERVIDOR_FTP '127.0.0.1', NO_PORTA_FTP " + std::to_string(ftp.Porta()) +
                 ", DS_PASTA_FTP 'relatorios', DS_USUARIO_FTP 'publicador'\n",
             "  certo ", " ms  conexão com o " + servidor, " ms  login como 'publicador'\n",
             " ms  pasta 'relatorios'\n", " ms  gravar o arquivo de teste '.velmora-teste.txt.",
             " ms  renomear para '.velmora-teste.txt.", " ms  apagar '.velmora-teste.txt.",
             "Destino conferido: nada foi publicado e o destino ficou como estava.\n"})
        EXPECT_NE(bom.texto.find(trecho), std::string::npos) << trecho;
    // A failed step prints "falhou", as the bad rows show below, so its absence means that no step
    // failed on the way to exit 0.
    EXPECT_EQ(bom.texto.find("falhou"), std::string::npos);
    EXPECT_EQ(bom.texto.find(senha), std::string::npos);

    // passo is the rest of the failed step's line, and nota is the report's note up to curl's
    // code, since the detail after it isn't compared. The codes tell the causes apart: 7 is no
    // connection, 67 a refused login, 9 a folder that can't be entered.
    const struct {
        int id;
        std::string passo, nota;
    } ruins[] = {
        {2, "conexão com o " + servidor + std::to_string(fechada) + " (sem criptografia)",
         "Falhou: Não foi possível conectar ao " + servidor + std::to_string(fechada) +
             ": ele está fora do ar ou não pode ser alcançado. A planilha não foi enviada e nada foi gravado no "
             "servidor. (detalhe: curl 7: "},
        {3, "login como 'intruso'",
         "Falhou: O " + servidor + std::to_string(ftp.Porta()) +
             " recusou o usuário ou a senha. A planilha não foi enviada e nada foi gravado no servidor. (detalhe: "
             "curl 67: "},
        {4, "pasta 'nao-existe'",
         "Falhou: A pasta 'nao-existe' não existe no " + servidor + std::to_string(ftp.Porta()) +
             " (ou o usuário não pode entrar nela). A planilha não foi enviada e nada foi gravado no servidor. "
             "(detalhe: curl 9: "},
    };
    for (const auto& r : ruins) {
        SCOPED_TRACE(r.id);
        const Saida s = Programa("--testar " + std::to_string(r.id));
        EXPECT_EQ(s.status, 1) << s.texto;
        EXPECT_NE(s.texto.find("  falhou "), std::string::npos);
        // The line break right after passo pins the end of the line, so extra text after the step
        // would fail.
        EXPECT_NE(s.texto.find(" ms  " + r.passo + "\n"), std::string::npos) << r.passo;
        EXPECT_NE(s.texto.find(r.nota), std::string::npos) << r.nota;
        EXPECT_EQ(s.texto.find(senha), std::string::npos);
    }
    EXPECT_EQ(Conteudo(ftp.Raiz()), antes);
    EXPECT_EQ(Linhas(), linhas);  // nothing of the ERP's table changed

    // An id with no report is a failed check, exit 1, while a number that can't be read or is
    // missing is a wrong command line, exit 2.
    EXPECT_EQ(Programa("--testar 99").status, 1);
    EXPECT_EQ(Programa("--testar x").status, 2);
    EXPECT_EQ(Programa("--testar").status, 2);
}

TEST_F(TestarPrograma, FtpsESftpSaemZeroENaoMudamAPasta) {
    if (!EhRoot()) GTEST_SKIP() << "vsftpd and sshd log in a local user made by the test, which needs root";
    // The user's home lies below this folder, so mode 0755 is needed for that user to pass through
    // it.
    PastaTemporaria raiz;
    ::chmod(raiz.Caminho().c_str(), 0755);
    UsuarioSistema usuario(raiz / "casa");
    fs::create_directories(usuario.Casa() + "/relatorios");
    EscreverArquivo(usuario.Casa() + "/relatorios/Relatório 1.xls", "versão de ontem");
    // The test runs as root, so what it created belongs to root. Ownership is handed over after
    // the folder and file exist, or the logged-in user couldn't write the test file there.
    usuario.DarPosse(usuario.Casa());
    AutoridadeTeste autoridade{"Autoridade de teste"};
    // The reports name the server by address, so the certificate has to carry that IP for the
    // check of its name to pass.
    const AutoridadeTeste::Emitido certificado = autoridade.Emitir("servidor", "IP:127.0.0.1");
    ServidorVsftpd vsftpd(usuario, {false, certificado.certificado, certificado.chave});
    ServidorSsh sshd(usuario, {});
    const std::string hosts = raiz / "known_hosts";
    // The program compares the server's key with this file, so the line must be there before the
    // first run.
    EscreverArquivo(hosts, sshd.LinhaHostsConhecidos() + "\n");
    // The scheme in the server column picks the protocol, ftpes for TLS asked for on a plain
    // connection and sftp for SSH, while the port stays in its own column.
    Relatorio(1, "ftpes://127.0.0.1", vsftpd.Porta(), usuario.Nome(), usuario.Senha(), "relatorios");
    Relatorio(2, "sftp://127.0.0.1", sshd.Porta(), usuario.Nome(), usuario.Senha(), "relatorios");
    const auto antes = Conteudo(usuario.Casa());
    const std::string ambiente =
        "REVORAR_FTP_CA='" + autoridade.Certificado() + "' REVORAR_SSH_KNOWN_HOSTS='" + hosts + "'";
    // The identity line names the file that the server was checked against, which shows that the
    // variables given above were used.
    const struct {
        int id;
        std::string identidade;
    } casos[] = {{1, " ms  conexão segura (TLS), certificado conferido com " + autoridade.Certificado() + "\n"},
                 {2, " ms  chave do servidor conferida em " + hosts + "\n"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.id);
        const Saida s = Programa("--testar " + std::to_string(c.id), ambiente);
        EXPECT_EQ(s.status, 0) << s.texto;
        EXPECT_NE(s.texto.find(c.identidade), std::string::npos) << s.texto;
        EXPECT_NE(s.texto.find("Destino conferido"), std::string::npos) << s.texto;
        // Compared after each run, so a leftover is pinned to the protocol that made it.
        EXPECT_EQ(Conteudo(usuario.Casa()), antes);
    }
}

// A message marked as a test through e-mail and webhook, and the
// heartbeat; a relay that is down fails it, and so does no channel at all.
TEST_F(TestarPrograma, AlertasDeTesteChegamPorEmailEWebhookEOPulsoEhPedido) {
    AutoridadeTeste autoridade{"Autoridade dos alertas"};
    ServidorSmtp smtp(autoridade, {});
    ServidorHttps https(autoridade);
    const std::string senha = estado / "alerta_senha";
    // The line break at the end isn't part of the password: the login below succeeds only if the
    // program drops it.
    EscreverArquivo(senha, smtp.Config().senha + "\n");
    ::chmod(senha.c_str(), 0600);
    // Everything but the relay's address, so the second run can change the relay alone.
    const std::string ambiente = "REVORAR_ALERTA_USUARIO=" + smtp.Config().usuario + " REVORAR_ALERTA_SENHA_FILE='" +
                                 senha + "' REVORAR_ALERTA_PARA=ti@velmora.test REVORAR_ALERTA_CA='" +
                                 autoridade.Certificado() + "' REVORAR_ALERTA_WEBHOOK='" + https.Url("/gancho") +
                                 "' REVORAR_PULSO_URL='" + https.Url("/ping/abc") + "'";
    const Saida s = Programa("--testar-alertas", "REVORAR_ALERTA_SMTP=" + smtp.Url() + " " + ambiente);
    EXPECT_EQ(s.status, 0) << s.texto;
    // The webhook and heartbeat lines show the base address followed at once by a colon, so their
    // paths aren't printed there.
    for (const std::string& trecho : std::vector<std::string>{
             "Mensagem de teste: [Revorar] TESTE dos alertas (",
             " ms  e-mail para ti@velmora.test pelo " + smtp.Url() + ": aceito pelo servidor\n",
             " ms  webhook " + https.Url("") + ": respondeu HTTP 200\n",
             " ms  pulso " + https.Url("") + ": respondeu HTTP 200\n", "Todos os canais em vigor responderam.\n"})
        EXPECT_NE(s.texto.find(trecho), std::string::npos) << trecho;
    // ASSERT, since the next line reads the first message and there may be none.
    ASSERT_TRUE(smtp.EsperarMensagens(1, 10));
    const EmailLido e = LerEmail(smtp.Mensagens()[0]);
    EXPECT_TRUE(e.assunto.starts_with("[Revorar] TESTE dos alertas (")) << e.assunto;
    EXPECT_NE(e.corpo.find("MENSAGEM DE TESTE"), std::string::npos) << e.corpo;
    ASSERT_TRUE(https.EsperarPedidos(2, 10));
    // Keyed by path, because the webhook and the heartbeat may be recorded in either order.
    std::map<std::string, nlohmann::json> pedidos;
    for (const std::string& l : https.Pedidos()) {
        const auto j = nlohmann::json::parse(l);
        pedidos[j["caminho"]] = j;
    }
    ASSERT_EQ(pedidos.count("/gancho"), 1u);
    // The recorded body is itself JSON held as text, hence the second parse.
    const auto gancho = nlohmann::json::parse(pedidos["/gancho"]["corpo"].get<std::string>());
    // The flag and the empty list of events let a receiver tell this message from a real alert.
    EXPECT_EQ(gancho["teste"], true);
    EXPECT_TRUE(gancho["eventos"].empty());
    EXPECT_EQ(pedidos.count("/ping/abc"), 1u);
    EXPECT_EQ(s.texto.find(smtp.Config().senha), std::string::npos);

    // The relay down: the others answer, the whole fails.
    ServidorSmtp fora(autoridade, {.modo = "fechar"});
    // The same settings with a relay that closes the connection: e-mail fails, webhook and
    // heartbeat answer, so 1 of 3.
    const Saida f = Programa("--testar-alertas", "REVORAR_ALERTA_SMTP=" + fora.Url() + " " + ambiente);
    EXPECT_EQ(f.status, 1) << f.texto;
    EXPECT_NE(f.texto.find("  falhou "), std::string::npos) << f.texto;
    EXPECT_NE(f.texto.find("Falhou: 1 de 3 canais não respondeu como devia.\n"), std::string::npos) << f.texto;

    // The variables belong to each run, so nothing carries over from the runs above and no channel
    // is set.
    const Saida nenhum = Programa("--testar-alertas");
    EXPECT_EQ(nenhum.status, 1) << nenhum.texto;
    EXPECT_NE(nenhum.texto.find("Falhou: nenhum canal de alerta está configurado"), std::string::npos);
}

}  // namespace
}  // namespace revorar
