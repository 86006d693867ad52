// A destination checked without publishing, each channel its own way,
// against real servers on 127.0.0.1: FTP (pyftpdlib), FTPS (vsftpd, with a
// test authority) and SFTP (OpenSSH) store a probe under a hidden name,
// rename and remove it, leaving the folder as it was; a closed port, a
// refused login and a missing folder fail at that step with the very note a
// delivery gets; the e-mail relay is taken up to DATA and no message goes
// out; a folder gets its probe and loses it again.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <thread>

#include "autoridade_teste.h"
#include "entrega/canais.h"
#include "pasta_temporaria.h"
#include "portas.h"
#include "servidor_ftp.h"
#include "servidor_ssh.h"
#include "servidor_vsftpd.h"
#include "servidores_alerta.h"
#include "usuario_sistema.h"

namespace revorar {
namespace {

namespace fs = std::filesystem;
using namespace teste;
using Estado = PassoTeste::Estado;

// Every file under `pasta` with what it holds, hidden ones included.
std::map<std::string, std::string> Conteudo(const std::string& pasta) {
    std::map<std::string, std::string> r;
    for (const auto& e : fs::recursive_directory_iterator(pasta))
        if (e.is_regular_file()) r[e.path().string()] = LerArquivo(e.path());
    return r;
}

struct Verificacao {
    ResultadoTeste resultado;
    std::vector<PassoTeste> passos;

    std::string Texto() const {
        std::string t;
        for (const PassoTeste& p : passos)
            t += std::string(p.estado == Estado::Certo   ? "certo "
                             : p.estado == Estado::Aviso ? "aviso "
                                                         : "falhou ") +
                 p.descricao + "\n";
        return t + resultado.nota + " | " + resultado.detalhe;
    }
    // The steps' words in order, each holding its fragment.
    void EsperarPassos(const std::vector<std::string>& trechos) const {
        ASSERT_EQ(passos.size(), trechos.size()) << Texto();
        for (size_t i = 0; i < trechos.size(); ++i)
            EXPECT_NE(passos[i].descricao.find(trechos[i]), std::string::npos) << trechos[i] << "\n" << Texto();
    }
};

Verificacao Testar(const Canal& canal, const std::string& nomeArquivo = "Vendas.xls") {
    PedidoEntrega p;
    p.idRelatorio = 7;
    p.relatorio = "Vendas";
    p.nomeArquivo = nomeArquivo;
    Verificacao v;
    v.resultado = canal.Testar(p, {}, [&v](const PassoTeste& passo) { v.passos.push_back(passo); });
    return v;
}

// What a delivery of a real workbook to the same destination says.
ResultadoEntrega Entregar(const Canal& canal, const PastaTemporaria& local) {
    PedidoEntrega p;
    p.idRelatorio = 7;
    p.relatorio = "Vendas";
    p.arquivo = local / "Vendas.xls";
    p.nomeArquivo = "Vendas.xls";
    EscreverArquivo(p.arquivo, std::string(20000, 'v'));
    return canal.Entregar(p, {});
}

AjustesEntrega Curtos() {
    AjustesEntrega a;
    a.ftp = {.conexaoMs = 5000, .respostaS = 5, .aceiteMs = 5000, .velocidadeMinima = 1, .tempoVelocidadeS = 5};
    return a;
}

TEST(TesteDestino, FtpConfereSemPublicarNadaEDeixaAPastaComoEstava) {
    ServidorFtp ftp;
    fs::create_directories(ftp.Raiz() + "/relatorios");
    EscreverArquivo(ftp.Raiz() + "/relatorios/Vendas.xls", "versão de ontem");
    const auto antes = Conteudo(ftp.Raiz());
    const ColunasDestino c{.servidor = "127.0.0.1",
                           .porta = ftp.Porta(),
                           .usuario = ftp.Config().usuario,
                           .senha = ftp.Config().senha,
                           .pasta = "relatorios"};
    const Verificacao v = Testar(*LerDestino(c, Curtos()));
    EXPECT_TRUE(v.resultado.certo) << v.Texto();
    EXPECT_EQ(v.resultado.nota, "");
    v.EsperarPassos({"conexão com o servidor FTP 127.0.0.1:" + std::to_string(ftp.Porta()) + " (sem criptografia)",
                     "login como 'publicador'", "pasta 'relatorios'", "gravar o arquivo de teste '.velmora-teste.txt.",
                     "renomear para '.velmora-teste.txt.", "apagar '.velmora-teste.txt."});
    for (const PassoTeste& p : v.passos) EXPECT_EQ(p.estado, Estado::Certo) << p.descricao;
    EXPECT_EQ(Conteudo(ftp.Raiz()), antes);
    // Only hidden names, never the report's file nor any "*.xls".
    for (const std::string& comando : ftp.Comandos()) {
        EXPECT_EQ(comando.find(".xls"), std::string::npos) << comando;
        if (comando.starts_with("STOR ") || comando.starts_with("RNTO ") || comando.starts_with("DELE ")) {
            EXPECT_TRUE(comando.substr(5).starts_with(".velmora-teste.txt.")) << comando;
        }
    }
    const std::vector<std::string> verbos = ftp.Verbos();
    for (const char* verbo : {"STOR", "SIZE", "RNFR", "RNTO", "DELE"})
        EXPECT_EQ(std::count(verbos.begin(), verbos.end(), verbo), 1) << verbo;
}

// Each fails at its own step with the note the report's delivery gets, and
// leaves the folder as it was.
TEST(TesteDestino, PortaFechadaLoginRecusadoEPastaQueNaoExisteDaoANotaDoEnvio) {
    ServidorFtp ftp;
    fs::create_directories(ftp.Raiz() + "/relatorios");
    const auto antes = Conteudo(ftp.Raiz());
    PastaTemporaria local;
    const struct {
        const char* nome;
        ColunasDestino colunas;
        std::string passoQueFalha;
        size_t passosCertos;
    } casos[] = {
        {"porta fechada",
         {.servidor = "127.0.0.1", .porta = PortaLivre(), .usuario = "publicador", .senha = "x", .pasta = "relatorios"},
         "conexão com o servidor FTP",
         0},
        {"login recusado",
         {.servidor = "127.0.0.1", .porta = ftp.Porta(), .usuario = "intruso", .senha = "x", .pasta = "relatorios"},
         "login como 'intruso'",
         1},
        {"pasta que não existe",
         {.servidor = "127.0.0.1",
          .porta = ftp.Porta(),
          .usuario = ftp.Config().usuario,
          .senha = ftp.Config().senha,
          .pasta = "nao-existe"},
         "pasta 'nao-existe'",
         2},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const auto canal = LerDestino(c.colunas, Curtos());
        const Verificacao v = Testar(*canal);
        EXPECT_FALSE(v.resultado.certo) << v.Texto();
        ASSERT_EQ(v.passos.size(), c.passosCertos + 1) << v.Texto();
        EXPECT_EQ(v.passos.back().estado, Estado::Falhou) << v.Texto();
        EXPECT_TRUE(v.passos.back().descricao.starts_with(c.passoQueFalha)) << v.Texto();
        EXPECT_FALSE(v.resultado.detalhe.empty());
        EXPECT_EQ(v.resultado.nota, Entregar(*canal, local).nota) << v.Texto();
        EXPECT_EQ(Conteudo(ftp.Raiz()), antes);
    }
}

// FTPS (explicit and implicit) to vsftpd and SFTP to OpenSSH: the server's
// identity is its own step, the probe goes and comes back the same way.
TEST(TesteDestino, FtpsESftpConferemCertificadoOuChaveESondaSemMudarAPasta) {
    if (!EhRoot()) GTEST_SKIP() << "vsftpd and sshd log in a local user made by the test, which needs root";
    PastaTemporaria raiz;
    ::chmod(raiz.Caminho().c_str(), 0755);  // the user's session walks into its home below
    UsuarioSistema usuario(raiz / "casa");
    fs::create_directories(usuario.Casa() + "/relatorios");
    EscreverArquivo(usuario.Casa() + "/relatorios/Vendas.xls", "versão de ontem");
    usuario.DarPosse(usuario.Casa());
    AutoridadeTeste autoridade{"Autoridade de teste"};
    const AutoridadeTeste::Emitido certificado = autoridade.Emitir("servidor", "IP:127.0.0.1");
    ServidorVsftpd explicito(usuario, {false, certificado.certificado, certificado.chave});
    ServidorVsftpd implicito(usuario, {true, certificado.certificado, certificado.chave});
    ServidorSsh sshd(usuario, {});
    const std::string hosts = raiz / "known_hosts";
    EscreverArquivo(hosts, sshd.LinhaHostsConhecidos() + "\n");
    ::setenv("REVORAR_FTP_CA", autoridade.Certificado().c_str(), 1);
    ::setenv("REVORAR_SSH_KNOWN_HOSTS", hosts.c_str(), 1);
    const auto antes = Conteudo(usuario.Casa());
    const struct {
        std::string servidor;
        int porta;
        std::string identidade;
    } casos[] = {
        {"ftpes://127.0.0.1", explicito.Porta(),
         "conexão segura (TLS), certificado conferido com " + autoridade.Certificado()},
        {"ftps://127.0.0.1", implicito.Porta(),
         "conexão segura (TLS), certificado conferido com " + autoridade.Certificado()},
        {"sftp://127.0.0.1", sshd.Porta(), "chave do servidor conferida em " + hosts},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.servidor);
        const ColunasDestino colunas{.servidor = c.servidor,
                                     .porta = c.porta,
                                     .usuario = usuario.Nome(),
                                     .senha = usuario.Senha(),
                                     .pasta = "relatorios"};
        const Verificacao v = Testar(*LerDestino(colunas, Curtos()));
        EXPECT_TRUE(v.resultado.certo) << v.Texto();
        // OpenSSH renames a file to a free name, as vsftpd does: no warning.
        v.EsperarPassos({"conexão com o servidor", c.identidade, "login como '" + usuario.Nome() + "'",
                         "pasta 'relatorios'", "gravar o arquivo de teste", "renomear para", "apagar"});
        for (const PassoTeste& p : v.passos) EXPECT_EQ(p.estado, Estado::Certo) << p.descricao;
        EXPECT_EQ(Conteudo(usuario.Casa()), antes);
    }
    // A host key not in the file: refused at its step, before the login.
    EscreverArquivo(hosts, "");
    const ColunasDestino colunas{.servidor = "sftp://127.0.0.1",
                                 .porta = sshd.Porta(),
                                 .usuario = usuario.Nome(),
                                 .senha = usuario.Senha(),
                                 .pasta = "relatorios"};
    const Verificacao v = Testar(*LerDestino(colunas, Curtos()));
    EXPECT_FALSE(v.resultado.certo);
    ASSERT_EQ(v.passos.size(), 2u) << v.Texto();
    EXPECT_EQ(v.passos[1].estado, Estado::Falhou);
    EXPECT_TRUE(v.resultado.nota.find("não é conhecida") != std::string::npos) << v.Texto();
    EXPECT_NE(v.resultado.nota.find(sshd.ImpressaoDigital()), std::string::npos) << v.Texto();
    ::unsetenv("REVORAR_FTP_CA");
    ::unsetenv("REVORAR_SSH_KNOWN_HOSTS");
}

// The relay is taken up to its yes to DATA (STARTTLS, AUTH, MAIL, each
// RCPT) and the session ends before a message: nothing arrives. A refused
// recipient is a warning; a refused login, the note of a delivery.
TEST(TesteDestino, EmailAteODataSemMandarMensagem) {
    AutoridadeTeste autoridade{"Autoridade das entregas"};
    ServidorSmtp smtp(autoridade, {.recusar = {"saiu@velmora.test"}});
    AjustesEntrega a;
    a.email.conta = {.url = smtp.Url(),
                     .usuario = smtp.Config().usuario,
                     .senha = smtp.Config().senha,
                     .ca = autoridade.Certificado(),
                     .exigirStartTls = true};
    a.email.de = "monitor@velmora.test";
    a.email.deDefinido = true;
    a.email.tempos = {.conexaoMs = 5000, .totalMs = 0, .paradoS = 5};
    const ColunasDestino colunas{
        .servidor = "mailto:ti@velmora.test, saiu@velmora.test", .porta = {}, .usuario = {}, .senha = {}, .pasta = {}};
    const Verificacao v = Testar(*LerDestino(colunas, a));
    EXPECT_TRUE(v.resultado.certo) << v.Texto();
    v.EsperarPassos({"conexão com o servidor de e-mail " + smtp.Url(),
                     "conexão segura (TLS), certificado conferido com " + autoridade.Certificado(),
                     "login como 'alertas@velmora.test': 235", "remetente monitor@velmora.test aceito (MAIL FROM): 250",
                     "destinatário ti@velmora.test aceito (RCPT TO): 250",
                     "destinatário saiu@velmora.test recusado (RCPT TO): 550",
                     "o servidor aceitaria a mensagem (DATA: 354"});
    EXPECT_EQ(v.passos[5].estado, Estado::Aviso);
    EXPECT_NE(v.resultado.nota.find("recusou o destinatário saiu@velmora.test"), std::string::npos) << v.Texto();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // what the relay would have kept, has
    EXPECT_TRUE(smtp.Mensagens().empty());

    a.email.conta.senha = "errada";
    PastaTemporaria local;
    const auto canal = LerDestino(colunas, a);
    const Verificacao recusado = Testar(*canal);
    EXPECT_FALSE(recusado.resultado.certo);
    EXPECT_EQ(recusado.resultado.nota, Entregar(*canal, local).nota) << recusado.Texto();
    EXPECT_NE(recusado.resultado.nota.find("recusou o usuário ou a senha"), std::string::npos) << recusado.Texto();
}

TEST(TesteDestino, PastaRecebeASondaEAPerdeDeNovo) {
    PastaTemporaria pasta, local;
    fs::create_directories(pasta / "relatorios");
    EscreverArquivo(pasta / "relatorios/Vendas.xls", "versão de ontem");
    const auto antes = Conteudo(pasta.Caminho());
    const ColunasDestino colunas{
        .servidor = "file://" + pasta.Caminho(), .porta = {}, .usuario = {}, .senha = {}, .pasta = "relatorios"};
    const Verificacao v = Testar(*LerDestino(colunas, {}));
    EXPECT_TRUE(v.resultado.certo) << v.Texto();
    v.EsperarPassos({"pasta '" + pasta / "relatorios" + "'", "gravar o arquivo de teste", "renomear para", "apagar"});
    EXPECT_EQ(Conteudo(pasta.Caminho()), antes);

    ColunasDestino semPasta = colunas;
    semPasta.pasta = "nao-existe";
    const auto canal = LerDestino(semPasta, {});
    const Verificacao falha = Testar(*canal);
    EXPECT_FALSE(falha.resultado.certo);
    EXPECT_EQ(falha.resultado.nota, Entregar(*canal, local).nota);
}

}  // namespace
}  // namespace revorar
