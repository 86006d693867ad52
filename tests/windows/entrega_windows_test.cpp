// Delivery from the Windows build, under Wine, to the Linux servers of
// the fixture: FTP (active mode: the server connects back to Wine's
// socket), FTPS on Schannel with the test authority, SFTP on libssh2 with
// a known-hosts file, and a local folder. Each publishes by the rename,
// leaves nothing temporary, and says in the note what went wrong with a
// wrong password, a certificate or host key it must not trust.
#include <gtest/gtest.h>

#include <filesystem>

#include "entrega/canais.h"
#include "pasta_temporaria.h"
#include "platform/arquivos.h"
#include "platform/programa.h"
#include "platform/sistema_windows.h"
#include "processo_windows.h"
#include "servidores_linux.h"

namespace revorar {
namespace {

namespace fs = std::filesystem;

// Sends one workbook through the delivery channels and checks both ends: the ResultadoEntrega that
// comes back, and the file in the destination folder, which the tests can open directly. SetUp
// finds the servers, writes the workbook and sets the tests' own authority; Entregar builds a
// channel from the destination columns and runs it; Publicada compares the bytes that arrived. The
// refusal cases repeat a delivery with one thing changed and compare the full note. Settings are
// environment variables of the process, so an Ajuste must not outlive its test.
const std::string kNada = " A planilha não foi enviada e nada foi gravado no servidor.";

// Sets a setting (an environment variable) for one test.
class Ajuste {
public:
    // An empty value removes the variable, because a null pointer deletes it. The name is kept as
    // a pointer and not copied, so it must outlive the object; the tests pass literals.
    Ajuste(const wchar_t* nome, const std::string& valor) : nome_(nome) {
        ::SetEnvironmentVariableW(nome, valor.empty() ? nullptr : win::Largo(valor).c_str());
    }
    // Ends with the variable unset, not with an earlier value, so two objects for the same name do
    // not nest.
    ~Ajuste() { ::SetEnvironmentVariableW(nome_, nullptr); }
    // A copy would unset the variable when it goes, while the other object still counts on it.
    Ajuste(const Ajuste&) = delete;
    Ajuste& operator=(const Ajuste&) = delete;

private:
    const wchar_t* nome_;
};

class EntregaWindows : public ::testing::Test {
protected:
    void SetUp() override {
        // s stays null when the servers are not running. The skip keeps the test body from
        // running, so the tests use s without checking it.
        s = teste::ServidoresLinux::Ler();
        if (!s) GTEST_SKIP() << "the Linux servers are not running (ctest's fixture Servidores.Iniciar starts them)";
        planilha = local / "Vendas Março.xls";
        // 70000 letters and a three-letter end make the 70003 bytes that the FTP test expects; a
        // lost tail changes both the size and the comparison.
        teste::EscreverArquivo(planilha, std::string(70000, 'v') + "fim");
        // Built here because the path comes from s. The optional lets a test drop the authority
        // early with reset().
        autoridade.emplace(L"REVORAR_FTP_CA", s->Caminho("AUTORIDADE"));
    }
    // Whether the accounts of the local user came up (the fixture runs as root).
    bool SemConta() const { return !s->Tem("CONTA_USUARIO"); }

    ResultadoEntrega Entregar(const ColunasDestino& colunas, const std::string& nome) {
        const std::unique_ptr<Canal> canal = LerDestino(colunas, AjustesEntrega{});
        PedidoEntrega pedido;
        pedido.idRelatorio = 7;
        pedido.relatorio = "Vendas Março";
        pedido.arquivo = planilha;
        pedido.nomeArquivo = nome;
        EXPECT_EQ(canal->Falta(), "");
        EXPECT_EQ(canal->Recusa(pedido), "");
        return canal->Entregar(pedido, {});
    }
    // The workbook arrived whole under its name, and nothing else is there.
    void Publicada(const std::string& pasta, const std::string& nome) {
        EXPECT_EQ(teste::LerArquivo(pasta + "\\" + nome), teste::LerArquivo(planilha));
        // The temporary name ends in .part, so one left here was not renamed to the final name.
        for (const std::string& outro : ListarPasta(pasta)) EXPECT_FALSE(outro.ends_with(".part")) << outro;
    }

    const teste::ServidoresLinux* s = nullptr;
    teste::PastaTemporaria local;
    std::string planilha;
    std::optional<Ajuste> autoridade;
};

TEST_F(EntregaWindows, FtpPublicaPeloNomeTemporarioOuDizQueASenhaFoiRecusada) {
    const std::string servidor = "servidor FTP 127.0.0.1:" + s->operator[]("FTP_PORTA");
    ColunasDestino c{"127.0.0.1", s->Porta("FTP_PORTA"), s->operator[]("FTP_USUARIO"), s->operator[]("FTP_SENHA"),
                     "relatorios"};
    const ResultadoEntrega r = Entregar(c, "Vendas Março FTP.xls");
    EXPECT_TRUE(r.Enviado()) << r.nota << " | " << r.detalhe;
    EXPECT_EQ(r.protocolo, "FTP");
    EXPECT_EQ(r.bytes, 70003);
    EXPECT_EQ(r.bytesRemotos, 70003);
    Publicada(s->Caminho("FTP_RAIZ") + "\\relatorios", "Vendas Março FTP.xls");

    // Only the password and the file name change, so the refusal cannot come from the host, the
    // port or the folder.
    c.senha = "errada";
    const ResultadoEntrega recusado = Entregar(c, "Vendas Março FTP recusado.xls");
    EXPECT_EQ(recusado.desfecho, DesfechoEntrega::Falhou);
    EXPECT_EQ(recusado.nota, "O " + servidor + " recusou o usuário ou a senha." + kNada) << recusado.detalhe;
    // The comparison above already fixes the text; this one states the rule that a password stays
    // out of the note.
    EXPECT_EQ(recusado.nota.find("errada"), std::string::npos);
}

TEST_F(EntregaWindows, FtpsComAAutoridadeDosTestesSoEla) {
    if (SemConta()) GTEST_SKIP() << "no local user for vsftpd (the fixture needs root)";
    const std::string servidor = "servidor FTPS 127.0.0.1:" + s->operator[]("FTPS_PORTA");
    const ColunasDestino c{"ftpes://127.0.0.1", s->Porta("FTPS_PORTA"), s->operator[]("CONTA_USUARIO"),
                           s->operator[]("CONTA_SENHA"), "relatorios"};
    const ResultadoEntrega r = Entregar(c, "Vendas Março FTPS.xls");
    EXPECT_TRUE(r.Enviado()) << r.nota << " | " << r.detalhe;
    EXPECT_EQ(r.protocolo, "FTPS");
    Publicada(s->Caminho("CONTA_CASA") + "\\relatorios", "Vendas Março FTPS.xls");

    // The system's store does not hold the tests' authority: refused before the login.
    autoridade.reset();
    const ResultadoEntrega recusado = Entregar(c, "Vendas Março FTPS recusado.xls");
    EXPECT_EQ(recusado.desfecho, DesfechoEntrega::Falhou);
    EXPECT_EQ(recusado.nota, "O certificado do " + servidor +
                                 " foi recusado: ele não foi emitido por uma autoridade confiável (as do sistema)." +
                                 kNada)
        << recusado.detalhe;
    // The refusal comes before any data, so the name must not exist even as an empty file.
    EXPECT_FALSE(ArquivoExiste(s->Caminho("CONTA_CASA") + "\\relatorios\\Vendas Março FTPS recusado.xls"));
}

TEST_F(EntregaWindows, SftpComAChaveConhecidaOuRecusadaComAImpressaoDigital) {
    if (SemConta()) GTEST_SKIP() << "no local user for sshd (the fixture needs root)";
    const std::string conhecidos = local / "known_hosts";
    // The variable is set once and the test then changes the file behind it, so the second
    // delivery must read the file again and not rely on keys known from the first.
    const Ajuste arquivo(L"REVORAR_SSH_KNOWN_HOSTS", conhecidos);
    teste::EscreverArquivo(conhecidos, "# servidores conhecidos\n" + s->operator[]("SFTP_HOSTS_CONHECIDOS") + "\n");
    const ColunasDestino c{"sftp://127.0.0.1", s->Porta("SFTP_PORTA"), s->operator[]("CONTA_USUARIO"),
                           s->operator[]("CONTA_SENHA"), "relatorios"};
    const ResultadoEntrega r = Entregar(c, "Vendas Março SFTP.xls");
    EXPECT_TRUE(r.Enviado()) << r.nota << " | " << r.detalhe;
    EXPECT_EQ(r.protocolo, "SFTP");
    Publicada(s->Caminho("CONTA_CASA") + "\\relatorios", "Vendas Março SFTP.xls");

    // The file stays in place with only a comment in it, which makes this the case of an unknown
    // key and not of a missing file.
    teste::EscreverArquivo(conhecidos, "# vazio\n");
    const ResultadoEntrega recusado = Entregar(c, "Vendas Março SFTP recusado.xls");
    EXPECT_EQ(recusado.nota, "A chave do servidor SFTP 127.0.0.1:" + s->operator[]("SFTP_PORTA") +
                                 " não é conhecida: ela não está em " + conhecidos + ". Chave recebida: ssh-ed25519 " +
                                 s->operator[]("SFTP_IMPRESSAO") +
                                 "; confira-a com o administrador do servidor antes de acrescentá-la ao arquivo." +
                                 kNada)
        << recusado.detalhe;
}

TEST_F(EntregaWindows, PastaLocalPeloNomeTemporario) {
    teste::PastaTemporaria destino;
    // CaminhoNativo is needed for the accent: on Windows a path built from a narrow string is read
    // in the system's code page, not as UTF-8.
    fs::create_directories(CaminhoNativo(destino.Caminho() + "\\Relatórios"));
    // A folder has no port, user or password, so those columns stay empty.
    const ColunasDestino c{"file://" + destino.Caminho(), std::nullopt, "", "", "Relatórios"};
    const ResultadoEntrega r = Entregar(c, "Vendas Março.xls");
    EXPECT_TRUE(r.Enviado()) << r.nota << " | " << r.detalhe;
    Publicada(destino.Caminho() + "\\Relatórios", "Vendas Março.xls");
}

}  // namespace
}  // namespace revorar
