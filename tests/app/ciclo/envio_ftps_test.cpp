// Uploads over FTP with TLS (ftpes:// explicit, ftps:// implicit) to Debian's
// vsftpd on 127.0.0.1, whose certificate comes from a test authority: the
// same exchange as FTP inside TLS, in passive mode, and a certificate that
// fails the check stops the upload before the login.
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <regex>

#include "ambiente_ciclo.h"
#include "autoridade_teste.h"
#include "servidor_vsftpd.h"
#include "usuario_sistema.h"

namespace revorar {
namespace {

using namespace teste;
using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

class EnvioFtps : public CicloTeste {
protected:
    void SetUp() override {
        if (!EhRoot()) GTEST_SKIP() << "vsftpd logs in a local user made by the test, which needs root";
        ::chmod(raiz.Caminho().c_str(), 0755);  // the user's session walks into its home below
        usuario = std::make_unique<UsuarioSistema>(raiz / "casa");
        std::filesystem::create_directories(usuario->Casa() + "/relatorios");
        usuario->DarPosse(usuario->Casa());
        const AutoridadeTeste::Emitido certificado = autoridade.Emitir("servidor", "IP:127.0.0.1");
        for (bool implicito : {false, true})
            servidores.push_back(std::make_unique<ServidorVsftpd>(
                *usuario, ServidorVsftpd::Opcoes{implicito, certificado.certificado, certificado.chave}));
        ::setenv("REVORAR_FTP_CA", autoridade.Certificado().c_str(), 1);
        EscreverArquivo(Local("Vendas do mês"), std::string(50000, 'v'));
    }
    void TearDown() override { ::unsetenv("REVORAR_FTP_CA"); }

    // The report, sent to one of the two servers as `servidor` names it.
    void Enviar(const std::string& servidor, const ServidorVsftpd& vsftpd) {
        banco.Executar("delete from tab_relatorio;\n");
        Inserir({.id = 7,
                 .nome = "Vendas do mês",
                 .tipo = 1,
                 .meses = 3,
                 .servidor = servidor,
                 .porta = vsftpd.Porta(),
                 .usuario = usuario->Nome(),
                 .senha = usuario->Senha(),
                 .proxima = "2024-03-21 08:00:00",
                 .ultima = "2024-03-20 08:01:00"});
        painel.eventos.clear();
        CaptureStderr();
        EnviarPlanilha(7);
        registro = GetCapturedStderr();
    }
    std::string NaCasa(const std::string& nome) const { return usuario->Casa() + "/relatorios/" + nome; }

    PastaTemporaria raiz;
    AutoridadeTeste autoridade{"Autoridade de teste"};
    std::unique_ptr<UsuarioSistema> usuario;
    std::vector<std::unique_ptr<ServidorVsftpd>> servidores;  // explicit, implicit
    std::string registro;
};

TEST_F(EnvioFtps, ExplicitoEImplicitoEnviamConferemEReagendam) {
    const struct {
        const char* servidor;
        size_t qual;
    } casos[] = {{"FTPES://127.0.0.1", 0}, {"ftps://127.0.0.1/", 1}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.servidor);
        const ServidorVsftpd& vsftpd = *servidores[c.qual];
        EscreverArquivo(NaCasa("Vendas do mês.xls"), "versão de ontem");
        usuario->DarPosse(NaCasa("Vendas do mês.xls"));
        Enviar(c.servidor, vsftpd);

        EXPECT_EQ(painel.Notas(), std::vector<std::string>{}) << registro;
        EXPECT_EQ(LerArquivo(NaCasa("Vendas do mês.xls")), std::string(50000, 'v'));
        EXPECT_EQ(Carimbo(7, "dh_proxima_public"), "22.03.2024 08:00:00");
        EXPECT_NE(registro.find("servidor " + std::string(c.servidor) + ":" + std::to_string(vsftpd.Porta()) +
                                ", pasta 'relatorios': enviado"),
                  std::string::npos)
            << registro;
        EXPECT_EQ(registro.find(usuario->Senha()), std::string::npos);

        // The FTP exchange inside TLS: the login only after TLS (AUTH TLS
        // first when explicit), protected data, passive mode, the store
        // under a temporary name, its size check and the rename over the
        // report's name.
        std::vector<std::string> comandos = vsftpd.Comandos();
        if (c.qual == 0) {
            ASSERT_FALSE(comandos.empty());
            EXPECT_EQ(comandos[0], "AUTH TLS");
            comandos.erase(comandos.begin());
        }
        // (vsftpd logs each byte outside ASCII as '?'.)
        const std::regex temporario(R"(\.Vendas do m\?\?s\.xls\.[0-9a-f]{16}\.part$)");
        for (std::string& l : comandos) l = std::regex_replace(l, temporario, "TEMP");
        const std::vector<std::string> esperados = {"USER " + usuario->Nome(),
                                                    "PASS <password>",
                                                    "PBSZ 0",
                                                    "PROT P",
                                                    "PWD",
                                                    "CWD relatorios",
                                                    "EPSV",
                                                    "TYPE I",
                                                    "STOR TEMP",
                                                    "SIZE TEMP",
                                                    "RNFR TEMP",
                                                    "RNTO Vendas do m??s.xls",
                                                    "QUIT"};
        EXPECT_EQ(comandos, esperados);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(usuario->Casa() + "/relatorios"), {}), 1);
    }
}

// vsftpd with an account that may not rename (cmds_denied): the refusal is
// read by what the server holds, the previous workbook stays until the new
// one is stored directly under the report's name, with the note that says
// so.
TEST_F(EnvioFtps, ContaSemRenomearRecebeAPlanilhaDireto) {
    const AutoridadeTeste::Emitido certificado = autoridade.Emitir("servidor", "IP:127.0.0.1");
    const ServidorVsftpd vsftpd(
        *usuario, {.certificado = certificado.certificado, .chave = certificado.chave, .negados = "RNFR,RNTO"});
    EscreverArquivo(NaCasa("Vendas do mês.xls"), "versão de ontem");
    usuario->DarPosse(NaCasa("Vendas do mês.xls"));
    Enviar("ftpes://127.0.0.1", vsftpd);

    EXPECT_EQ(painel.Notas(), std::vector<std::string>{"O servidor FTPS 127.0.0.1:" + std::to_string(vsftpd.Porta()) +
                                                       " não aceita renomear arquivos (RNFR/RNTO): a planilha é "
                                                       "gravada direto com o nome do relatório, e quem baixar o "
                                                       "arquivo durante o envio pode receber uma cópia incompleta."})
        << registro;
    EXPECT_EQ(LerArquivo(NaCasa("Vendas do mês.xls")), std::string(50000, 'v'));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(usuario->Casa() + "/relatorios"), {}), 1);
    EXPECT_EQ(Carimbo(7, "dh_proxima_public"), "22.03.2024 08:00:00");
    std::vector<std::string> arquivos;
    const std::regex temporario(R"(\.Vendas do m\?\?s\.xls\.[0-9a-f]{16}\.part$)");
    for (const std::string& l : vsftpd.Comandos()) {
        const std::string verbo = l.substr(0, l.find(' '));
        if (verbo == "STOR" || verbo == "SIZE" || verbo == "DELE" || verbo == "RNFR" || verbo == "RNTO")
            arquivos.push_back(std::regex_replace(l, temporario, "TEMP"));
    }
    const std::string nome = "Vendas do m??s.xls";
    EXPECT_EQ(arquivos,
              (std::vector<std::string>{"STOR TEMP", "SIZE TEMP", "RNFR TEMP", "SIZE TEMP", "SIZE " + nome,
                                        "RNFR " + nome, "SIZE " + nome, "DELE TEMP", "STOR " + nome, "SIZE " + nome}));
}

// A certificate from an authority this installation does not trust, or made
// out to another name, is refused before the login: nothing is sent or
// stored, the report stays due, and the note says why.
TEST_F(EnvioFtps, CertificadoRecusadoNaoEntregaSenhaNemArquivo) {
    AutoridadeTeste outra("Outra autoridade");
    const std::string nada = " A planilha não foi enviada e nada foi gravado no servidor.";
    const struct {
        const char* nome;
        std::optional<std::string> autoridades;  // REVORAR_FTP_CA; none: the system's store
        std::string host;
        std::string motivo;
    } casos[] = {
        {"outra autoridade", outra.Certificado(), "127.0.0.1",
         "ele não foi emitido por uma autoridade confiável (as de REVORAR_FTP_CA, " + outra.Certificado() + ")"},
        {"só as autoridades do sistema", std::nullopt, "127.0.0.1",
         "ele não foi emitido por uma autoridade confiável (as do sistema)"},
        {"outro nome", autoridade.Certificado(), "localhost", "ele não é do nome localhost"},
    };
    for (const auto& c : casos) {
        for (size_t qual : {0u, 1u}) {
            const std::string servidor = std::string(qual == 0 ? "ftpes://" : "ftps://") + c.host;
            SCOPED_TRACE(std::string(c.nome) + ", " + servidor);
            if (c.autoridades) ::setenv("REVORAR_FTP_CA", c.autoridades->c_str(), 1);
            else ::unsetenv("REVORAR_FTP_CA");
            std::filesystem::remove(NaCasa("Vendas do mês.xls"));
            const ServidorVsftpd& vsftpd = *servidores[qual];
            Enviar(servidor, vsftpd);

            EXPECT_EQ(painel.Notas(), std::vector<std::string>{"O certificado do servidor FTPS " + c.host + ":" +
                                                               std::to_string(vsftpd.Porta()) +
                                                               " foi recusado: " + c.motivo + "." + nada});
            EXPECT_FALSE(std::filesystem::exists(NaCasa("Vendas do mês.xls")));
            const std::vector<std::string> comandos = vsftpd.Comandos();
            EXPECT_TRUE(std::none_of(comandos.begin(), comandos.end(), [](const std::string& l) {
                return l.starts_with("USER");
            })) << ::testing::PrintToString(comandos);
            EXPECT_EQ(Carimbo(7, "dh_proxima_public"), "21.03.2024 08:00:00");
            EXPECT_NE(registro.find("curl 60"), std::string::npos) << registro;
        }
    }
    // A trust store that cannot be read lets no server through.
    const std::string semArquivo = raiz / "nao-existe.pem";
    ::setenv("REVORAR_FTP_CA", semArquivo.c_str(), 1);
    Enviar("ftpes://127.0.0.1", *servidores[0]);
    EXPECT_EQ(painel.Notas(),
              std::vector<std::string>{
                  "Não foi possível ler as autoridades de certificação de REVORAR_FTP_CA (" + semArquivo +
                  ") para conferir o servidor FTPS 127.0.0.1:" + std::to_string(servidores[0]->Porta()) + "." + nada});
    EXPECT_FALSE(std::filesystem::exists(NaCasa("Vendas do mês.xls")));
}

}  // namespace
}  // namespace revorar
