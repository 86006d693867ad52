// The database login: ISC_PASSWORD, a password file (ISC_PASSWORD_FILE) or
// the systemd credential isc_password, the file refused unless it is the
// user's own and closed to everyone else; a real login to the Firebird
// server that scripts/test starts.
#include <gtest/gtest.h>
#include <ibase.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>

#include "banco_teste.h"
#include "db/caminho_banco.h"
#include "db/erro_banco.h"
#include "mensagens_gravadas.h"
#include "processo.h"

namespace revorar {
namespace {

using teste::EscreverArquivo;
using teste::PastaTemporaria;

// The four variables the login reads, set per case and put back afterwards.
class Credencial : public ::testing::Test {
protected:
    // The tests must not see a login set in the environment of whoever runs them. Each value is
    // copied into a string before unsetenv, which may invalidate the pointer from getenv.
    void SetUp() override {
        for (const char* v : kVariaveis) {
            const char* atual = std::getenv(v);
            antes_.push_back(atual ? std::optional<std::string>(atual) : std::nullopt);
            ::unsetenv(v);
        }
    }
    // Values pair up with names by index. A variable that was unset is removed again and not set
    // to empty, because an empty ISC_PASSWORD counts as a password.
    void TearDown() override {
        for (size_t i = 0; i < std::size(kVariaveis); ++i) {
            if (antes_[i]) ::setenv(kVariaveis[i], antes_[i]->c_str(), 1);
            else ::unsetenv(kVariaveis[i]);
        }
    }

    static void Definir(const char* nome, const std::string& valor) { ::setenv(nome, valor.c_str(), 1); }

    // The mode is set with chmod after the file is written, because the umask would take bits away
    // at creation: 0620 needs its group write bit to stay.
    std::string Arquivo(const std::string& nome, const std::string& conteudo, mode_t modo) {
        const std::string caminho = pasta / nome;
        EscreverArquivo(caminho, conteudo);
        ::chmod(caminho.c_str(), modo);
        return caminho;
    }

    // The password, or the message shown when the start-up ends.
    struct Resultado {
        std::optional<std::string> senha;
        teste::MensagemMostrada mensagem{};
    };
    // A refusal gives no senha, whereas an accepted empty password gives an empty string, so
    // comparing with "" also proves that nothing was refused. On success the message stays empty.
    static Resultado Ler() {
        try {
            return Resultado{CredenciaisDoAmbiente().senha};
        } catch (const ErroInicio& e) {
            return Resultado{std::nullopt, {e.texto, e.titulo, e.icone}};
        }
    }

    // Its order is the index into antes_, so names and saved values stay in step.
    static constexpr const char* kVariaveis[] = {"ISC_USER", kVarSenha, kVarArquivoSenha, kVarCredenciaisSystemd};
    std::vector<std::optional<std::string>> antes_;
    PastaTemporaria pasta;
};

TEST_F(Credencial, ArquivoDeSenhaLidoOuRecusado) {
    // Only the first line counts, without its \n or \r\n but with its trailing blanks. An empty
    // file is accepted as an empty password. For the refused cases motivo is the mode as the
    // message prints it, four octal digits.
    struct Caso {
        const char* nome;
        std::string conteudo;
        mode_t modo;
        std::optional<std::string> senha;  // nothing: refused
        const char* motivo;
    } casos[] = {
        {"primeira linha", "s3gr3do com brancos \nsegunda linha\n", 0600, "s3gr3do com brancos ", ""},
        {"fim de linha do Windows", "s3gr3do\r\n", 0400, "s3gr3do", ""},
        {"sem fim de linha", "s3gr3do", 0600, "s3gr3do", ""},
        {"vazio", "", 0600, "", ""},
        {"legível pelo grupo", "s3gr3do\n", 0640, std::nullopt, "0640"},
        {"legível por todos", "s3gr3do\n", 0604, std::nullopt, "0604"},
        {"gravável pelo grupo", "s3gr3do\n", 0620, std::nullopt, "0620"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const std::string arquivo = Arquivo("senha", c.conteudo, c.modo);
        Definir(kVarArquivoSenha, arquivo);
        const Resultado r = Ler();
        EXPECT_EQ(r.senha, c.senha);
        // An accepted file shows no message, so the rest applies to refusals.
        if (c.senha) continue;
        // The path and the command each on a line of their own: a message box never breaks them.
        EXPECT_EQ(r.mensagem.texto, "A senha do banco de dados não pôde ser lida do arquivo\n" + arquivo +
                                        "\n(ISC_PASSWORD_FILE): o arquivo pode ser acessado pelo grupo ou por "
                                        "outros usuários (permissões " +
                                        c.motivo + "); deixe-o só para o dono:\nchmod 600 " + arquivo);
        EXPECT_EQ(r.mensagem.texto.find("s3gr3do"), std::string::npos);  // never the password
        EXPECT_EQ(r.mensagem.titulo, kTituloAviso);
        EXPECT_EQ(r.mensagem.icone, Icone::Erro);
    }
}

// The command as it can be pasted into a shell, whatever the file's name.
TEST_F(Credencial, ComandoDoAvisoFuncionaComoImpresso) {
    // Blanks, an accented letter and an apostrophe in one name: unquoted, the shell would split
    // it, and simple quotes would end at the apostrophe.
    const std::string arquivo = Arquivo("senha do Zé's", "s3gr3do\n", 0640);
    Definir(kVarArquivoSenha, arquivo);
    const std::string texto = Ler().mensagem.texto;
    // The command is the last line of the message, so everything after the final line break is
    // taken.
    const std::string comando = texto.substr(texto.rfind('\n') + 1);
    ASSERT_TRUE(comando.starts_with("chmod 600 '")) << texto;
    // The command really runs and changes the mode from 0640 to 0600; the next read then accepts
    // the same file, with no variable changed.
    EXPECT_EQ(teste::Rodar(comando).status, 0);
    EXPECT_EQ(Ler().senha, "s3gr3do");
}

TEST_F(Credencial, ArquivoAusenteAlheioOuQueNaoEArquivoERecusado) {
    ::mkdir((pasta / "pasta").c_str(), 0700);
    // For these two a chmod would not help, so the message ends at the reason, with no command to
    // paste.
    struct Caso {
        std::string arquivo;
        const char* motivo;
    } casos[] = {
        {pasta / "nao-existe", "o arquivo não existe"},
        {pasta / "pasta", "não é um arquivo comum"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.arquivo);
        Definir(kVarArquivoSenha, c.arquivo);
        EXPECT_EQ(Ler().mensagem.texto, "A senha do banco de dados não pôde ser lida do arquivo\n" + c.arquivo +
                                            "\n(ISC_PASSWORD_FILE): " + c.motivo + ".");
    }
    // Giving a file away takes root. The skip ends the test here, after the cases above have
    // already been checked.
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a file to another user";
    // Mode 0600 passes the permission check, which leaves the owner as the only reason for
    // refusal.
    const std::string alheio = Arquivo("alheio", "s3gr3do\n", 0600);
    ASSERT_EQ(::chown(alheio.c_str(), 65534, 65534), 0);
    Definir(kVarArquivoSenha, alheio);
    EXPECT_EQ(Ler().mensagem.texto, "A senha do banco de dados não pôde ser lida do arquivo\n" + alheio +
                                        "\n(ISC_PASSWORD_FILE): o arquivo não pertence ao usuário que executa o "
                                        "monitor (dono: uid 65534; usuário: uid 0).");
}

TEST_F(Credencial, OrdemDasFontes) {
    const std::string arquivo = Arquivo("senha", "do arquivo\n", 0600);
    // The systemd variable names a folder and not a file; the password is looked up in it under
    // the fixed name isc_password.
    const std::string credenciais = pasta / "credenciais";
    ::mkdir(credenciais.c_str(), 0500);
    EscreverArquivo(credenciais + "/isc_password", "da credencial");
    ::chmod((credenciais + "/isc_password").c_str(), 0400);
    const std::string semSenha = pasta / "outras";  // a unit that loads other credentials only
    ::mkdir(semSenha.c_str(), 0500);

    // The sources are added from weakest to strongest without removing the earlier ones, so each
    // new answer shows that the latest wins over those still set.
    EXPECT_EQ(Ler().senha, "");  // nothing set
    Definir(kVarCredenciaisSystemd, semSenha);
    // A folder without isc_password counts as no password given, unlike a path in
    // ISC_PASSWORD_FILE that does not exist, which is refused.
    EXPECT_EQ(Ler().senha, "");
    Definir(kVarCredenciaisSystemd, credenciais);
    EXPECT_EQ(Ler().senha, "da credencial");
    Definir(kVarArquivoSenha, arquivo);
    EXPECT_EQ(Ler().senha, "do arquivo");
    Definir(kVarSenha, "");  // set, even empty, it wins; the file is not even opened
    Definir(kVarArquivoSenha, pasta / "nao-existe");
    EXPECT_EQ(Ler().senha, "");
    Definir(kVarSenha, "do ambiente");
    EXPECT_EQ(Ler().senha, "do ambiente");

    // The credential is refused like any password file.
    ::unsetenv(kVarSenha);
    ::unsetenv(kVarArquivoSenha);
    ::chmod((credenciais + "/isc_password").c_str(), 0644);
    // Searching backwards from position 0 can only match at the start, so this compares the
    // beginning of the message and leaves out the advice after it. The stronger sources were unset
    // first, or the credential would not have been read.
    EXPECT_EQ(Ler().mensagem.texto.rfind("A senha do banco de dados não pôde ser lida do arquivo\n" + credenciais +
                                             "/isc_password\n(credencial isc_password do systemd): o arquivo pode "
                                             "ser acessado pelo grupo ou por outros usuários (permissões 0644)",
                                         0),
              0u);
}

TEST_F(Credencial, LoginNoServidorComASenhaDoArquivo) {
    const std::string senha = teste::SenhaServidorTeste();
    if (senha.empty()) GTEST_SKIP() << "no Firebird server: run scripts/test to start one on 127.0.0.1";
    teste::BancoTeste banco;
    // The connection goes through the name returned here and not through the file's path, so that
    // the server checks the login.
    const std::string nome = teste::EntregarAoServidor(banco);
    Definir(kVarArquivoSenha, Arquivo("senha", senha + "\n", 0600));
    BancoDados bd;
    teste::AbrirComoMonitor(bd, nome, CredenciaisDoAmbiente());
    EXPECT_EQ(bd.IBD_BancoDados->Verificar(), Conexao::Estado::Viva);

    // The file variable still points to the right password, so a refused login can only come from
    // this wrong one having been used.
    Definir(kVarSenha, senha + "x");  // ISC_PASSWORD wins over the good file
    BancoDados recusado;
    try {
        teste::AbrirComoMonitor(recusado, nome, CredenciaisDoAmbiente());
        ADD_FAILURE() << "ISC_PASSWORD must win over the file";
    } catch (const ErroBanco& e) {
        EXPECT_TRUE(e.Contem(isc_login)) << e.what();
    }
}

}  // namespace
}  // namespace revorar
