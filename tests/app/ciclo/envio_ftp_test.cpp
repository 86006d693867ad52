// The upload of a report's sheet to a real FTP server on 127.0.0.1, the
// size check and the rescheduling.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <regex>
#include <sstream>

#include "ambiente_ciclo.h"
#include "autoridade_teste.h"
#include "entrega/canal_ftp.h"
#include "portas.h"
#include "processo_filho.h"
#include "sheet/xls/pasta_continua.h"

namespace revorar {
namespace {

using namespace teste;
using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

class Envio : public CicloTeste {
protected:
    void SetUp() override {
        Inserir({.id = 7,
                 .nome = "Vendas do mês",
                 .tipo = 1,
                 .meses = 3,
                 .proxima = "2024-03-21 08:00:00",
                 .ultima = "2024-03-20 08:01:00"});
        EscreverArquivo(Local("Vendas do mês"), std::string(50000, 'v'));
    }
    void Enviar(int id = 7) {
        CaptureStderr();
        EnviarPlanilha(id);
        registro = GetCapturedStderr();
    }
    void ExpectCarimbosAntigos(int id = 7) {
        EXPECT_EQ(Carimbo(id, "dh_proxima_public"), "21.03.2024 08:00:00");
        EXPECT_EQ(Carimbo(id, "dh_ultima_public"), "20.03.2024 08:01:00");
    }
    // What the report's folder on the server holds, name by name.
    std::vector<std::string> NaPasta() const {
        std::vector<std::string> nomes;
        for (const auto& e : std::filesystem::directory_iterator(NoServidor(""))) nomes.push_back(e.path().filename());
        std::sort(nomes.begin(), nomes.end());
        return nomes;
    }
    std::string registro;
};

// The name the workbook travels under: hidden, not "*.xls", one of its own.
bool Temporario(const std::string& nome) {
    static const std::regex forma(R"(\.Vendas do mês\.xls\.[0-9a-f]{16}\.part)");
    return std::regex_match(nome, forma);
}

// The command lines (or notes) with the temporary name written as TEMP, and
// the name the previous workbook steps aside under as ANTERIOR.
std::vector<std::string> ComTemp(std::vector<std::string> comandos) {
    static const std::regex forma(R"(\.Vendas do mês\.xls\.[0-9a-f]{16}\.part)");
    static const std::regex aParte(R"(\.Vendas do mês\.xls\.[0-9a-f]{16}\.anterior)");
    for (std::string& c : comandos) c = std::regex_replace(std::regex_replace(c, forma, "TEMP"), aParte, "ANTERIOR");
    return comandos;
}

TEST_F(Envio, SubstituiVerificaEReagendaComOsDoisCarimbos) {
    EscreverArquivo(NoServidor("Vendas do mês.xls"), "versão de ontem");
    Enviar();

    EXPECT_EQ(LerArquivo(NoServidor("Vendas do mês.xls")), std::string(50000, 'v'));
    EXPECT_EQ(painel.Notas(), std::vector<std::string>{});
    EXPECT_EQ(painel.situacao, 3);
    // 08:03 is past 08:00: tomorrow at 08:00. The last publication is the server's clock.
    EXPECT_EQ(Carimbo(7, "dh_proxima_public"), "22.03.2024 08:00:00");
    const std::string ultima = Carimbo(7, "dh_ultima_public");
    EXPECT_EQ(ultima.substr(0, 10), RelogioSistema().Agora().Formatar("dd.mm.yyyy"));

    // Login, folder, store under the temporary name, its size, the rename
    // over the report's name, quit: in this order and nothing else but
    // libcurl's PWD after login and the data connection's PORT and TYPE I.
    const std::vector<std::string> comandos = ftp->Comandos();
    ASSERT_EQ(comandos.size(), 11u) << ::testing::PrintToString(comandos);
    EXPECT_TRUE(comandos[4].starts_with("PORT 127,0,0,1,")) << comandos[4];
    const std::string temp = comandos[6].substr(5);
    EXPECT_TRUE(Temporario(temp)) << temp;
    EXPECT_EQ(ComTemp(comandos),
              (std::vector<std::string>{"USER publicador", "PASS ****", "PWD", "CWD relatorios", comandos[4], "TYPE I",
                                        "STOR TEMP", "SIZE TEMP", "RNFR TEMP", "RNTO Vendas do mês.xls", "QUIT"}));
    EXPECT_EQ(NaPasta(), std::vector<std::string>{"Vendas do mês.xls"});
    // Each upload has a name of its own.
    Enviar();
    EXPECT_NE(ftp->Comandos()[17], comandos[6]);

    // One line for the outcome, never the password.
    EXPECT_NE(registro.find("Envio do relatório 7 ('Vendas do mês'): arquivo " + Local("Vendas do mês") +
                            ", 50000 bytes, servidor 127.0.0.1:" + std::to_string(ftp->Porta()) +
                            ", pasta 'relatorios': enviado"),
              std::string::npos)
        << registro;
    EXPECT_EQ(registro.find(ftp->Config().senha), std::string::npos);
}

// No size to check: the temporary file goes, the previous workbook stays,
// and the note is the known one. The same when the reply to the DELE is
// lost after the server carried it out: the DELE repeated on a new
// connection finds no file, which is what was asked for (and SIZE, which
// this server lacks, cannot say otherwise).
TEST_F(Envio, ServidorSemSizeApagaOTemporarioEMantemOAnterior) {
    for (const std::string perder : {"", "DELE"}) {
        SCOPED_TRACE("resposta perdida: " + perder);
        ftp = NovoServidorFtp({.semSize = true, .perderResposta = perder});
        Consulta(banco.Con()).Executar("update tab_relatorio set no_porta_ftp = " + std::to_string(ftp->Porta()));
        EscreverArquivo(NoServidor("Vendas do mês.xls"), "versão de ontem");
        painel.eventos.clear();
        Enviar();

        EXPECT_EQ(painel.Notas(), std::vector<std::string>{kMsgErroTransferencia});
        EXPECT_EQ(std::string(kMsgErroTransferencia),
                  "Erro na transferencia do arquivo para o FTP. A planilha não foi enviada.");
        EXPECT_EQ(LerArquivo(NoServidor("Vendas do mês.xls")), "versão de ontem");
        EXPECT_EQ(NaPasta(), std::vector<std::string>{"Vendas do mês.xls"});
        const std::vector<std::string> comandos = ComTemp(ftp->Comandos());
        const std::vector<std::string> fim(comandos.end() - 5, comandos.end());
        if (perder.empty())
            EXPECT_EQ(fim, (std::vector<std::string>{"TYPE I", "STOR TEMP", "SIZE TEMP", "DELE TEMP", "QUIT"}));
        else EXPECT_EQ(fim, (std::vector<std::string>{"CWD relatorios", "DELE TEMP", "TYPE I", "SIZE TEMP", "QUIT"}));
        EXPECT_EQ(std::count(comandos.begin(), comandos.end(), "DELE Vendas do mês.xls"), 0);
        ExpectCarimbosAntigos();
        EXPECT_NE(registro.find("falhou: o servidor não informou o tamanho; o arquivo temporário '"), std::string::npos)
            << registro;
        EXPECT_NE(registro.find("' foi apagado e o anterior foi mantido"), std::string::npos) << registro;
    }
}

// Each failure leaves a note in words a user knows, naming the server and
// what it was left with; curl's and the server's own words go to the log
// line only. The report stays due and no connection is left behind.
TEST_F(Envio, FalhasDoServidorDeixamONotaEOsCarimbos) {
    const int desligado = PortaLivre();
    struct Caso {
        const char* nome;
        std::string sql;                       // change to the report's row
        std::string nota;                      // "{servidor}" stands for "servidor FTP 127.0.0.1:{porta}"
        std::string noRegistro;                // in the log line, not in the note
        std::vector<std::string> naoEnviados;  // commands that must not appear
    };
    const std::string nada = " A planilha não foi enviada e nada foi gravado no servidor.";
    const Caso casos[] = {
        {"login recusado",
         "ds_senha_ftp = 'errada'",
         "O {servidor} recusou o usuário ou a senha." + nada,
         "530 Authentication failed",
         {"CWD", "STOR"}},
        {"pasta inexistente",
         "ds_pasta_ftp = 'nao/existe'",
         "A pasta 'nao/existe' não existe no {servidor} (ou o usuário não pode entrar nela)." + nada,
         "550",
         {"STOR"}},
        {"servidor fora do ar",
         "no_porta_ftp = " + std::to_string(desligado),
         "Não foi possível conectar ao servidor FTP 127.0.0.1:" + std::to_string(desligado) +
             ": ele está fora do ar ou não pode ser alcançado." + nada,
         "curl 7: Failed to connect",
         {"USER"}},
        {"ftpes:// num servidor sem TLS: nunca FTP simples",
         "ds_servidor_ftp = 'ftpes://127.0.0.1'",
         "O servidor FTPS 127.0.0.1:{porta} não aceita conexão segura (AUTH TLS)." + nada,
         "curl 64",
         {"USER"}},
        {"porta zero", "no_porta_ftp = 0", "Porta FTP inválida: 0", "", {"USER"}},
        {"servidor com barra",
         "ds_servidor_ftp = '127.0.0.1/x'",
         "Servidor FTP inválido: '127.0.0.1/x'. A planilha não foi enviada.",
         "",
         {"USER"}},
        {"servidor com porta",
         "ds_servidor_ftp = 'sftp://127.0.0.1:22'",
         "Servidor FTP inválido: 'sftp://127.0.0.1:22'. A planilha não foi enviada.",
         "",
         {"USER"}},
        {"protocolo desconhecido",
         "ds_servidor_ftp = 'HTTP://127.0.0.1'",
         "O relatório 'Vendas do mês' tem em DS_SERVIDOR_FTP 'HTTP://127.0.0.1', de um protocolo que o monitor "
         "não conhece: escreva só o nome do servidor (FTP) ou comece por ftpes://, ftps://, sftp://, mailto: ou "
         "file://. A planilha não foi enviada.",
         "",
         {"USER"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        ftp = NovoServidorFtp();
        painel.eventos.clear();
        Consulta q(banco.Con());
        q.Executar("update tab_relatorio set no_porta_ftp = " + std::to_string(ftp->Porta()) +
                   ", ds_senha_ftp = " + LiteralSql(ftp->Config().senha) + ", ds_pasta_ftp = 'relatorios'" +
                   ", ds_servidor_ftp = '127.0.0.1'");
        if (!c.sql.empty()) q.Executar("update tab_relatorio set " + c.sql);
        q.CommitRetaining();
        Enviar();
        ASSERT_EQ(painel.Notas().size(), 1u);
        EXPECT_EQ(painel.Notas()[0], Substituir(Substituir(c.nota, "{servidor}", "servidor FTP 127.0.0.1:{porta}"),
                                                "{porta}", std::to_string(ftp->Porta())));
        ExpectCarimbosAntigos();
        // Every command but QUIT was answered before the client went on: all logged.
        const std::vector<std::string> verbos = ftp->Verbos(false);
        for (const std::string& v : c.naoEnviados) EXPECT_EQ(std::count(verbos.begin(), verbos.end(), v), 0) << v;
        EXPECT_EQ(registro.find(ftp->Config().senha), std::string::npos);
        EXPECT_EQ(registro.find("errada"), std::string::npos);
        EXPECT_NE(registro.find("falhou: " + painel.Notas()[0]), std::string::npos) << registro;
        EXPECT_NE(registro.find(c.noRegistro), std::string::npos) << registro;
    }
}

// A silent server is cut off by the timeout that fits where it went silent:
// each case leaves every other limit far away, so only its own can end it.
TEST_F(Envio, ServidorParadoECortadoPeloTempoLimite) {
    // Bigger than the socket buffers, so an unread data connection stalls the transfer.
    EscreverArquivo(Local("Vendas do mês"), std::string(48 << 20, 'v'));
    const TemposFtp longe{
        .conexaoMs = 60000, .respostaS = 60, .aceiteMs = 60000, .velocidadeMinima = 1, .tempoVelocidadeS = 60};
    struct Caso {
        const char* travar;
        TemposFtp tempos;
        std::string falha;
        bool calado;  // cut by the client's own reply watch: nothing more is asked of the server
    };
    Caso casos[] = {
        {"STOR", longe, " parou de responder.", true},    // no reply to STOR
        {"dados", longe, " parou de responder.", false},  // data connection never read
        {"porta", longe, " não abriu a conexão de dados da transferência (modo ativo).",
         false},  // never connects for the data
    };
    casos[0].tempos.respostaS = 1;
    casos[1].tempos.tempoVelocidadeS = 1;
    casos[2].tempos.aceiteMs = 1000;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.travar);
        ftp = NovoServidorFtp({.travar = c.travar});
        Consulta q(banco.Con());
        q.Executar("update tab_relatorio set no_porta_ftp = " + std::to_string(ftp->Porta()));
        q.CommitRetaining();
        ciclo.Entrega.ftp = c.tempos;
        EscreverArquivo(NoServidor("Vendas do mês.xls"), "versão de ontem");
        painel.eventos.clear();
        const auto inicio = std::chrono::steady_clock::now();
        Enviar();
        const auto duracao = std::chrono::steady_clock::now() - inicio;
        EXPECT_LT(duracao, std::chrono::seconds(20));  // the defaults would wait a minute or more
        // The store was sent and never finished. Cut by curl, the connection
        // is gone and a new one asks what the server holds under the
        // temporary name (nothing: it never opened the file). A silent
        // server is asked nothing more: the note names the temporary file.
        const std::string mantido = " A planilha não foi enviada; o arquivo anterior no servidor foi mantido";
        ASSERT_EQ(painel.Notas().size(), 1u) << registro;
        if (c.calado)
            EXPECT_EQ(ComTemp({painel.Notas()[0].substr(0, painel.Notas()[0].find(".part'") + 5)})[0],
                      "O servidor FTP 127.0.0.1:" + std::to_string(ftp->Porta()) + c.falha + mantido +
                          ", e o arquivo temporário 'TEMP")
                << painel.Notas()[0];
        else
            EXPECT_EQ(painel.Notas()[0],
                      "O servidor FTP 127.0.0.1:" + std::to_string(ftp->Porta()) + c.falha + mantido + ".");
        EXPECT_EQ(LerArquivo(NoServidor("Vendas do mês.xls")), "versão de ontem");
        const std::vector<std::string> verbos = ftp->Verbos(false);
        if (c.calado) {
            EXPECT_EQ(verbos.back(), "STOR") << ::testing::PrintToString(verbos);
        }
        EXPECT_EQ(std::count(verbos.begin(), verbos.end(), "DELE"), 0);
        EXPECT_EQ(std::count(verbos.begin(), verbos.end(), "RNTO"), 0);
        ExpectCarimbosAntigos();
    }
}

// A server that takes the workbook's bytes, then never answers again (no
// 226, nothing to what follows): the report fails within the reply limit,
// its connection dropped without a QUIT into the silence; the next report
// goes out in the same pass, and the silent one once the server answers.
TEST_F(Envio, ServidorQueCalaDepoisDosDadosNaoSeguraAPassagem) {
    ftp = NovoServidorFtp({.calarDepoisDosDados = true});
    const auto outro = NovoServidorFtp();
    Consulta q(banco.Con());
    q.Executar("update tab_relatorio set no_porta_ftp = " + std::to_string(ftp->Porta()));
    q.CommitRetaining();
    Inserir({.id = 8, .nome = "Vitrine de produtos", .porta = outro->Porta(), .proxima = "2024-03-21 08:00:00"});
    EscreverArquivo(NoServidor("Vendas do mês.xls"), "versão de ontem");
    ciclo.Entrega.ftp.respostaS = 2;

    CaptureStderr();
    const auto inicio = std::chrono::steady_clock::now();
    SemTravar(std::chrono::seconds(60), [&] { ciclo.PublicarRelatorios(); });
    const auto duracao = std::chrono::steady_clock::now() - inicio;
    registro = GetCapturedStderr();

    EXPECT_LT(duracao, std::chrono::seconds(15)) << registro;  // two seconds of silence, and a little
    const std::string servidor = "O servidor FTP 127.0.0.1:" + std::to_string(ftp->Porta());
    const std::string falha = servidor +
                              " parou de responder depois de receber os dados da planilha. A planilha não foi "
                              "enviada; o arquivo anterior no servidor foi mantido, e o arquivo temporário 'TEMP' "
                              "pode ter ficado lá.";
    const std::vector<std::string> notas = painel.Notas();
    ASSERT_FALSE(notas.empty()) << registro;
    EXPECT_EQ(std::regex_replace(notas[0], std::regex(R"(\.Vendas do mês\.xls\.[0-9a-f]{16}\.part)"), "TEMP"), falha);
    EXPECT_NE(registro.find("Envio do relatório 7 ('Vendas do mês')"), std::string::npos) << registro;
    EXPECT_NE(registro.find("(detalhe: curl 42: nenhuma resposta nem byte do servidor em 2 s)"), std::string::npos)
        << registro;
    ExpectCarimbosAntigos();
    EXPECT_EQ(LerArquivo(NoServidor("Vendas do mês.xls")), "versão de ontem");
    // The workbook reached the server whole under the name the note gives.
    const std::vector<std::string> pasta = NaPasta();
    ASSERT_EQ(pasta.size(), 2u) << ::testing::PrintToString(pasta);
    EXPECT_TRUE(Temporario(pasta[0])) << pasta[0];
    EXPECT_NE(notas[0].find(pasta[0]), std::string::npos);
    EXPECT_EQ(LerArquivo(NoServidor(pasta[0])), "planilha de teste Vendas do mês");
    // Nothing was said to the silent session after the store.
    EXPECT_EQ(ftp->Verbos(false).back(), "STOR") << ::testing::PrintToString(ftp->Comandos(false));
    // The next report, in the same pass.
    EXPECT_EQ(LerArquivo(outro->Raiz() + "/relatorios/Vitrine de produtos.xls"),
              "planilha de teste Vitrine de produtos");
    EXPECT_EQ(Carimbo(8, "dh_proxima_public"), "22.03.2024 08:00:00");

    // The server answers again: the report goes out at the next pass.
    SemTravar(std::chrono::seconds(60), [&] { ciclo.PublicarRelatorios(); });
    EXPECT_EQ(LerArquivo(NoServidor("Vendas do mês.xls")), "planilha de teste Vendas do mês");
    EXPECT_EQ(Carimbo(7, "dh_proxima_public"), "22.03.2024 08:00:00");
}

// The QUIT of a good upload waits for its reply no longer than any command.
TEST_F(Envio, QuitSemRespostaNaoSeguraOEnvio) {
    ftp = NovoServidorFtp({.travar = "QUIT"});
    Consulta q(banco.Con());
    q.Executar("update tab_relatorio set no_porta_ftp = " + std::to_string(ftp->Porta()));
    q.CommitRetaining();
    ciclo.Entrega.ftp.respostaS = 2;
    const auto inicio = std::chrono::steady_clock::now();
    SemTravar(std::chrono::seconds(60), [&] { Enviar(); });
    EXPECT_LT(std::chrono::steady_clock::now() - inicio, std::chrono::seconds(15));
    EXPECT_EQ(LerArquivo(NoServidor("Vendas do mês.xls")), std::string(50000, 'v'));
    EXPECT_EQ(Carimbo(7, "dh_proxima_public"), "22.03.2024 08:00:00");
    EXPECT_EQ(ftp->Verbos().back(), "QUIT");
}

// The server closes the control connection after the store's 226, and curl
// logs in again for the size check: SIZE, the rename and the DELE of a
// wrong size still run in the report's folder, never in the login folder,
// where a file of the same name lives.
TEST_F(Envio, ConexaoDeControleCaiDepoisDoStorESizeEDeleFicamNaPasta) {
    const struct {
        const char* nome;
        bool semSize;
        bool enviado;
    } casos[] = {
        {"com SIZE", false, true},
        {"sem SIZE: o temporário da pasta é apagado", true, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        ftp = NovoServidorFtp({.semSize = c.semSize, .derrubarControle = true});
        Consulta q(banco.Con());
        q.Executar("update tab_relatorio set no_porta_ftp = " + std::to_string(ftp->Porta()));
        q.CommitRetaining();
        const std::string naRaiz = ftp->Raiz() + "/Vendas do mês.xls";
        EscreverArquivo(naRaiz, "arquivo de outro sistema, na pasta de login");
        painel.eventos.clear();
        Enviar();

        EXPECT_EQ(LerArquivo(naRaiz), "arquivo de outro sistema, na pasta de login");
        EXPECT_EQ(std::filesystem::exists(NoServidor("Vendas do mês.xls")), c.enviado);
        EXPECT_EQ(NaPasta().size(), c.enviado ? 1u : 0u);
        // A second login happened, and it went into the folder before SIZE.
        const std::vector<std::string> comandos = ComTemp(ftp->Comandos());
        ASSERT_EQ(std::count(comandos.begin(), comandos.end(), "USER publicador"), 2)
            << ::testing::PrintToString(comandos);
        const auto segundoLogin = std::find(comandos.rbegin(), comandos.rend(), "USER publicador").base();
        const std::vector<std::string> depois(segundoLogin, comandos.end());
        const auto cwd = std::find(depois.begin(), depois.end(), "CWD relatorios");
        const auto size = std::find(depois.begin(), depois.end(), "SIZE TEMP");
        EXPECT_LT(cwd, size) << ::testing::PrintToString(comandos);
        EXPECT_NE(size, depois.end()) << ::testing::PrintToString(comandos);
        if (c.enviado) {
            EXPECT_LT(size, std::find(depois.begin(), depois.end(), "RNTO Vendas do mês.xls"));
            EXPECT_EQ(painel.Notas(), std::vector<std::string>{});
            EXPECT_EQ(Carimbo(7, "dh_proxima_public"), "22.03.2024 08:00:00");
            Consulta volta(banco.Con());
            volta.Executar(
                "update tab_relatorio set dh_proxima_public = '2024-03-21 08:00:00', "
                "dh_ultima_public = '2024-03-20 08:01:00'");
            volta.CommitRetaining();
        } else {
            EXPECT_EQ(painel.Notas(), std::vector<std::string>{kMsgErroTransferencia});
            EXPECT_LT(size, std::find(depois.begin(), depois.end(), "DELE TEMP"));
            ExpectCarimbosAntigos();
        }
    }
}

// After a failed transfer the server keeps its previous workbook byte for
// byte, the cut temporary file is deleted, and the note says so.
TEST_F(Envio, TransferenciaQueFalhaMantemOArquivoAnterior) {
    const std::string cortada =
        "A transferência do arquivo 'Vendas do mês.xls' para o {servidor} foi cortada antes do fim. A planilha não "
        "foi enviada; o arquivo anterior no servidor foi mantido.";
    const struct {
        const char* nome;
        ServidorFtp::Opcoes servidor;
        std::string nota;
        std::string noRegistro;
    } casos[] = {
        {"cortada depois de 1 KiB", {.derrubarDados = true}, cortada, "426"},
        {"cortada, servidor sem SIZE", {.semSize = true, .derrubarDados = true}, cortada, "426"},
        {"gravação recusada",
         {.somenteLeitura = true},
         "O {servidor} recusou gravar o arquivo 'Vendas do mês.xls' na pasta 'relatorios'. A planilha não foi "
         "enviada e nada foi gravado no servidor.",
         "550 Not enough privileges"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        ftp = NovoServidorFtp(c.servidor);
        Consulta q(banco.Con());
        q.Executar("update tab_relatorio set no_porta_ftp = " + std::to_string(ftp->Porta()));
        q.CommitRetaining();
        EscreverArquivo(NoServidor("Vendas do mês.xls"), "versão de ontem");
        painel.eventos.clear();
        Enviar();

        EXPECT_EQ(painel.Notas(), std::vector<std::string>{Substituir(
                                      c.nota, "{servidor}", "servidor FTP 127.0.0.1:" + std::to_string(ftp->Porta()))});
        EXPECT_EQ(LerArquivo(NoServidor("Vendas do mês.xls")), "versão de ontem");
        EXPECT_EQ(NaPasta(), std::vector<std::string>{"Vendas do mês.xls"});
        const std::vector<std::string> comandos = ftp->Comandos();
        EXPECT_EQ(std::count(comandos.begin(), comandos.end(), "DELE Vendas do mês.xls"), 0);
        EXPECT_EQ(std::count(comandos.begin(), comandos.end(), "RNTO Vendas do mês.xls"), 0);
        EXPECT_NE(registro.find(c.noRegistro), std::string::npos) << registro;
        ExpectCarimbosAntigos();
    }
}

// The commands that touch files, the login and folder of a new connection left out.
std::vector<std::string> DeArquivos(const std::vector<std::string>& comandos) {
    std::vector<std::string> r;
    for (const std::string& c : ComTemp(comandos)) {
        const std::string verbo = c.substr(0, c.find(' '));
        if (verbo != "USER" && verbo != "PASS" && verbo != "PWD" && verbo != "CWD" && verbo != "TYPE" &&
            verbo != "PORT")
            r.push_back(c);
    }
    return r;
}

// Servers that rename in other ways still end with the new workbook under
// the report's name: one that refuses to rename over an existing file gets
// the old one renamed aside, the new one renamed in, and the old one
// deleted; a DELE or RNTO whose reply is lost after the server carried it
// out counts as done when, repeated on a new connection, it is refused and
// the server no longer holds the file. A repetition refused while the file
// is still there is no success: a rename goes on by the other way, a
// delete leaves a note. A server without RNFR/RNTO, or an account that may
// not rename (and no file under the report's name to lose), gets the plain
// store, with a note.
TEST_F(Envio, PublicaPorRenomeacaoEmTodoServidor) {
    const std::string semRenomear =
        "O servidor FTP 127.0.0.1:{porta} não aceita renomear arquivos (RNFR/RNTO): a planilha é gravada direto com "
        "o nome do relatório, e quem baixar o arquivo durante o envio pode receber uma cópia incompleta.";
    const std::string nome = "Vendas do mês.xls";
    const std::vector<std::string> troca = {"STOR TEMP", "SIZE TEMP",    "RNFR TEMP",    "RNTO " + nome,
                                            "SIZE TEMP", "SIZE " + nome, "RNFR " + nome, "RNTO ANTERIOR",
                                            "RNFR TEMP", "RNTO " + nome, "DELE ANTERIOR"};
    const auto mais = [](std::vector<std::string> v, const std::vector<std::string>& resto) {
        v.insert(v.end(), resto.begin(), resto.end());
        return v;
    };
    const struct {
        const char* nome;
        ServidorFtp::Opcoes servidor;
        bool anterior;                      // a previous workbook under the report's name
        std::vector<std::string> comandos;  // after the login, those that touch files
        std::string nota;
        std::vector<std::string> pasta = {"Vendas do mês.xls"};
    } casos[] = {
        {"renomeia por cima", {}, true, {"STOR TEMP", "SIZE TEMP", "RNFR TEMP", "RNTO " + nome, "QUIT"}, ""},
        {"não renomeia por cima de um arquivo", {.recusarSobrescrever = true}, true, mais(troca, {"QUIT"}), ""},
        {"não renomeia por cima, e a resposta ao DELE se perde",
         {.recusarSobrescrever = true, .perderResposta = "DELE"},
         true,
         mais(troca, {"DELE ANTERIOR", "SIZE ANTERIOR", "QUIT"}),
         ""},
        {"não renomeia por cima, e o DELE repetido é recusado com o arquivo lá",
         {.recusarSobrescrever = true, .falharRepeticao = "DELE"},
         true,
         mais(troca, {"DELE ANTERIOR", "SIZE ANTERIOR", "QUIT"}),
         "A planilha foi enviada, mas o arquivo anterior ficou no servidor FTP 127.0.0.1:{porta} como 'ANTERIOR' e "
         "não pôde ser apagado.",
         {"ANTERIOR", "Vendas do mês.xls"}},
        {"a resposta ao RNTO se perde",
         {.perderResposta = "RNTO"},
         true,
         {"STOR TEMP", "SIZE TEMP", "RNFR TEMP", "RNTO " + nome, "RNFR TEMP", "SIZE TEMP", "QUIT"},
         ""},
        {"o RNFR repetido é recusado com o arquivo lá",
         {.falharRepeticao = "RNFR"},
         true,
         {"STOR TEMP", "SIZE TEMP", "RNFR TEMP", "RNFR TEMP", "SIZE TEMP", "SIZE TEMP", "SIZE " + nome, "RNFR " + nome,
          "RNTO ANTERIOR", "RNFR TEMP", "RNTO " + nome, "DELE ANTERIOR", "QUIT"},
         ""},
        {"sem RNFR nem RNTO",
         {.semRenomear = true},
         true,
         {"STOR TEMP", "SIZE TEMP", "RNFR TEMP", "DELE TEMP", "STOR " + nome, "SIZE " + nome, "QUIT"},
         semRenomear},
        {"sem permissão de renomear, nem arquivo anterior",
         {.semPermissaoRenomear = true},
         false,
         {"STOR TEMP", "SIZE TEMP", "RNFR TEMP", "SIZE TEMP", "SIZE " + nome, "DELE TEMP", "STOR " + nome,
          "SIZE " + nome, "QUIT"},
         semRenomear},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        ftp = NovoServidorFtp(c.servidor);
        Consulta q(banco.Con());
        q.Executar("update tab_relatorio set no_porta_ftp = " + std::to_string(ftp->Porta()) +
                   ", dh_proxima_public = '2024-03-21 08:00:00'");
        q.CommitRetaining();
        if (c.anterior) EscreverArquivo(NoServidor(nome), "versão de ontem");
        painel.eventos.clear();
        Enviar();

        EXPECT_EQ(LerArquivo(NoServidor(nome)), std::string(50000, 'v'));
        EXPECT_EQ(ComTemp(NaPasta()), c.pasta);
        EXPECT_EQ(DeArquivos(ftp->Comandos()), c.comandos);
        if (c.nota.empty()) EXPECT_EQ(painel.Notas(), std::vector<std::string>{});
        else
            EXPECT_EQ(ComTemp(painel.Notas()),
                      std::vector<std::string>{Substituir(c.nota, "{porta}", std::to_string(ftp->Porta()))});
        EXPECT_EQ(Carimbo(7, "dh_proxima_public"), "22.03.2024 08:00:00");
        EXPECT_NE(registro.find(": enviado"), std::string::npos) << registro;
    }
}

// A refused rename never leaves the report's name empty: after every pass
// the server holds the previous workbook or the new one, byte for byte.
// An RNTO refused because the new file is in use (a Windows server whose
// scanner holds it) gets the previous workbook renamed back; an account
// that may not rename at all, and has a previous workbook, gets the plain
// store.
TEST_F(Envio, RenomeacaoRecusadaNuncaDeixaONomeVazio) {
    const std::string nome = "Vendas do mês.xls";
    const std::string anterior = std::string("versão de ontem\r\n") + '\0' + " com bytes de todo tipo \xff";
    const struct {
        const char* nome;
        ServidorFtp::Opcoes servidor;
        std::string fica;  // what the report's name holds after each pass
        std::vector<std::string> comandos;
        std::string nota;
    } casos[] = {
        {"RNTO recusado: arquivo em uso",
         {.rntoEmUso = true},
         anterior,
         {"STOR TEMP", "SIZE TEMP", "RNFR TEMP", "RNTO " + nome, "SIZE TEMP", "SIZE " + nome, "RNFR " + nome,
          "RNTO ANTERIOR", "RNFR TEMP", "RNTO " + nome, "SIZE TEMP", "RNFR ANTERIOR", "RNTO " + nome, "SIZE TEMP",
          "DELE TEMP", "QUIT"},
         "O servidor FTP 127.0.0.1:{porta} recusou renomear o arquivo temporário 'TEMP' para 'Vendas do mês.xls'. A "
         "planilha não foi enviada; o arquivo anterior no servidor foi mantido."},
        {"sem permissão de renomear",
         {.semPermissaoRenomear = true},
         std::string(50000, 'v'),
         {"STOR TEMP", "SIZE TEMP", "RNFR TEMP", "SIZE TEMP", "SIZE " + nome, "RNFR " + nome, "SIZE " + nome,
          "DELE TEMP", "STOR " + nome, "SIZE " + nome, "QUIT"},
         "O servidor FTP 127.0.0.1:{porta} não aceita renomear arquivos (RNFR/RNTO): a planilha é gravada direto com "
         "o nome do relatório, e quem baixar o arquivo durante o envio pode receber uma cópia incompleta."},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        ftp = NovoServidorFtp(c.servidor);
        Consulta q(banco.Con());
        q.Executar("update tab_relatorio set no_porta_ftp = " + std::to_string(ftp->Porta()));
        q.CommitRetaining();
        EscreverArquivo(NoServidor(nome), anterior);
        for (int passagem = 0; passagem < 2; ++passagem) {
            SCOPED_TRACE(passagem);
            painel.eventos.clear();
            const size_t antes = ftp->Comandos(false).size();
            Enviar();
            EXPECT_EQ(LerArquivo(NoServidor(nome)), c.fica);
            EXPECT_EQ(NaPasta(), std::vector<std::string>{nome});
            const std::vector<std::string> comandos = ftp->Comandos();
            EXPECT_EQ(DeArquivos({comandos.begin() + static_cast<long>(antes), comandos.end()}), c.comandos);
            EXPECT_EQ(ComTemp(painel.Notas()),
                      std::vector<std::string>{Substituir(c.nota, "{porta}", std::to_string(ftp->Porta()))})
                << registro;
        }
    }
}

// FTPS in passive mode behind a firewall that drops the passive ports: the
// data connection is never made and STOR never goes out. The server's
// previous workbook stays byte for byte: nothing is deleted or renamed.
TEST_F(Envio, ConexaoDeDadosQueNuncaSeAbreNaoTocaNoServidor) {
    AutoridadeTeste autoridade("Autoridade de teste");
    const AutoridadeTeste::Emitido certificado = autoridade.Emitir("servidor", "IP:127.0.0.1");
    ftp = NovoServidorFtp({.certificado = certificado.certificado, .chave = certificado.chave, .dadosMudos = true});
    ::setenv("REVORAR_FTP_CA", autoridade.Certificado().c_str(), 1);
    Consulta q(banco.Con());
    q.Executar("update tab_relatorio set no_porta_ftp = " + std::to_string(ftp->Porta()) +
               ", ds_servidor_ftp = 'ftpes://127.0.0.1'");
    q.CommitRetaining();
    const std::string anterior = std::string("versão de ontem\r\n") + '\0' + " com bytes de todo tipo \xff";
    EscreverArquivo(NoServidor("Vendas do mês.xls"), anterior);
    ciclo.Entrega.ftp.conexaoMs = 2000;
    Enviar();
    ::unsetenv("REVORAR_FTP_CA");

    EXPECT_EQ(painel.Notas(),
              std::vector<std::string>{"Não foi possível abrir a conexão de dados com o servidor FTPS 127.0.0.1:" +
                                       std::to_string(ftp->Porta()) +
                                       " (modo passivo): um firewall pode estar bloqueando as portas de dados do "
                                       "servidor. A planilha não foi enviada e nada foi gravado no servidor."})
        << registro;
    EXPECT_EQ(LerArquivo(NoServidor("Vendas do mês.xls")), anterior);
    EXPECT_EQ(NaPasta(), std::vector<std::string>{"Vendas do mês.xls"});
    // (curl drops a connection whose transfer timed out without QUIT.)
    const std::vector<std::string> verbos = ftp->Verbos(false);
    for (const char* v : {"STOR", "SIZE", "DELE", "RNFR", "RNTO"})
        EXPECT_EQ(std::count(verbos.begin(), verbos.end(), v), 0) << v << ::testing::PrintToString(verbos);
    EXPECT_NE(std::count(verbos.begin(), verbos.end(), "EPSV") + std::count(verbos.begin(), verbos.end(), "PASV"), 0);
    ExpectCarimbosAntigos();
}

// A consumer's job that fetches the report's file from the server again and
// again until the file PARAR appears, then once more ("pronto" after the
// first one). Each different copy
// is opened with xlrd afterwards (parsing meanwhile would slow the fetches
// down): one line per fetch, "<when it began> <cell A1>" or "<when> FALHA
// <why>", the last one marked "ultima".
constexpr const char* kLeitor = R"(
import ftplib, hashlib, io, os, sys, time, xlrd
porta, usuario, senha, nome, parar = sys.argv[1:]
copias, buscas = {}, []
def buscar():
    inicio = time.time()
    try:
        ftp = ftplib.FTP()
        ftp.connect("127.0.0.1", int(porta))
        ftp.login(usuario, senha)
        ftp.cwd("relatorios")
        dados = io.BytesIO()
        ftp.retrbinary("RETR " + nome, dados.write)
        ftp.quit()
        chave = hashlib.sha1(dados.getvalue()).hexdigest()
        copias[chave] = dados.getvalue()
        buscas.append((inicio, chave))
    except Exception as e:
        buscas.append((inicio, "FALHA " + " ".join(str(e).split())))
buscar()
print("pronto", flush=True)
while not os.path.exists(parar):
    buscar()
buscar()
celulas = {}
for chave, dados in copias.items():
    try:
        celulas[chave] = xlrd.open_workbook(file_contents=dados).sheet_by_index(0).cell_value(0, 0)
    except Exception as e:
        celulas[chave] = "FALHA " + " ".join(str(e).split())
for i, (inicio, chave) in enumerate(buscas):
    print("ultima " if i == len(buscas) - 1 else "", "%.3f %s" % (inicio, celulas.get(chave, chave)), sep="")
)";

// A reader that fetches the report's file while a large workbook is being
// uploaded (slowly) always gets a whole workbook that xlrd opens: the
// previous one until the rename, the new one after it.
TEST_F(Envio, LeitorDuranteOEnvioSempreRecebeUmaPlanilhaInteira) {
    const auto planilha = [](const std::string& caminho, const std::string& marca) {
        xls::PastaContinua p(caminho);
        p.LinhaDados();
        p.Texto(1, marca);
        for (int l = 2; l <= 60000; ++l) {
            p.LinhaDados();
            for (int c = 1; c <= 4; ++c) p.Double(c, l * 10.0 + c);
        }
        p.Salvar();
    };
    planilha(Local("Vendas do mês"), "versão de hoje");
    const auto tamanho = std::filesystem::file_size(Local("Vendas do mês"));
    ASSERT_GT(tamanho, 3u << 20);
    ftp = NovoServidorFtp({.limitarEnvio = static_cast<int>(tamanho / 5)});  // about five seconds
    planilha(NoServidor("Vendas do mês.xls"), "versão de ontem");
    Consulta q(banco.Con());
    q.Executar("update tab_relatorio set no_porta_ftp = " + std::to_string(ftp->Porta()));
    q.CommitRetaining();

    // A process of its own, its output in a file: a pipe read by a thread
    // here would hold the lock that capturing stderr takes.
    PastaTemporaria sinais;
    EscreverArquivo(sinais / "leitor.py", kLeitor);
    ProcessoFilho leitor({REVORAR_PYTHON, sinais / "leitor.py", std::to_string(ftp->Porta()), "publicador",
                          ftp->Config().senha, "Vendas do mês.xls", sinais / "parar"});
    ASSERT_TRUE(leitor.EsperarTexto("pronto\n", 30)) << leitor.Saida();
    const auto agora = [] {
        return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    };
    const double inicio = agora();
    // A reply limit shorter than the transfer: a store is watched by its
    // bytes moving, not cut when the limit runs out.
    ciclo.Entrega.ftp.respostaS = 2;
    Enviar();
    const double fim = agora();
    EscreverArquivo(sinais / "parar", "");
    ASSERT_EQ(leitor.Aguardar(120), 0) << leitor.Saida();
    const std::string lido = leitor.Saida();

    EXPECT_EQ(painel.Notas(), std::vector<std::string>{}) << registro;
    EXPECT_GT(fim - inicio, 3.0);  // the upload was slow enough to be read meanwhile
    int durante = 0;
    std::istringstream linhas(lido);
    std::string ultima;
    for (std::string l; std::getline(linhas, l);) {
        if (l == "pronto") continue;
        SCOPED_TRACE(l);
        if (l.starts_with("ultima ")) {
            l = l.substr(7);
            ultima = l.substr(l.find(' ') + 1);
        }
        ASSERT_TRUE(!l.empty() && std::isdigit(static_cast<unsigned char>(l[0]))) << lido;
        const double quando = std::stod(l.substr(0, l.find(' ')));
        const std::string celula = l.substr(l.find(' ') + 1);
        EXPECT_TRUE(celula == "versão de ontem" || celula == "versão de hoje");
        if (quando > inicio && quando < fim) ++durante;
    }
    EXPECT_GE(durante, 2) << lido;
    RecordProperty("buscas durante o envio", durante);
    EXPECT_EQ(ultima, "versão de hoje") << lido;
}

// Text from the database that would add a command to the FTP exchange is
// refused before any connection.
TEST_F(Envio, CaractereDeControleRecusadoAntesDeConectar) {
    EscreverArquivo(Local("Vendas\r\nDELE x"), "x");
    const struct {
        std::string sql;
        std::string coluna;
    } casos[] = {
        {"ds_pasta_ftp = 'relatorios' || ascii_char(13) || ascii_char(10) || 'DELE x'", "DS_PASTA_FTP"},
        {"ds_usuario_ftp = 'publicador' || ascii_char(10) || 'SITE x'", "DS_USUARIO_FTP"},
        {"ds_senha_ftp = 'segredo' || ascii_char(0)", "DS_SENHA_FTP"},
        {"nm_relatorio = 'Vendas' || ascii_char(13) || ascii_char(10) || 'DELE x'", "NM_RELATORIO"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.coluna);
        banco.Executar("delete from tab_relatorio;\n");
        Inserir({.id = 7,
                 .nome = "Vendas do mês",
                 .tipo = 1,
                 .meses = 3,
                 .proxima = "2024-03-21 08:00:00",
                 .ultima = "2024-03-20 08:01:00"});
        Consulta q(banco.Con());
        q.Executar("update tab_relatorio set " + c.sql);
        q.CommitRetaining();
        painel.eventos.clear();
        Enviar();
        EXPECT_EQ(painel.Notas(),
                  std::vector<std::string>{c.coluna + " contém um caractere de controle e foi recusado. "
                                                      "A planilha não foi enviada."});
        ExpectCarimbosAntigos();
        EXPECT_TRUE(ftp->Comandos(false).empty());
        EXPECT_EQ(registro.find("segredo"), std::string::npos);
    }
}

// The upload reads the report's row again: a destination or an hour that
// an ERP user changes while the workbook is built is the one used, and a
// destination that has become unusable fails the report with its note.
TEST_F(Envio, LinhaLidaDeNovoParaOEnvio) {
    const auto outro = NovoServidorFtp();
    std::filesystem::create_directories(outro->Raiz() + "/novos");
    const struct {
        const char* nome;
        std::string sql;      // the change made while the workbook is built
        std::string nota;     // "" when published
        std::string onde;     // where the workbook arrives ("": nowhere)
        std::string proxima;  // DH_PROXIMA_PUBLIC afterwards
    } casos[] = {
        {"outro servidor, pasta e hora",
         "no_porta_ftp = " + std::to_string(outro->Porta()) + ", ds_pasta_ftp = 'novos', ho_publicacao = '09:15'", "",
         outro->Raiz() + "/novos/Vendas do mês.xls", "21.03.2024 09:15:00"},
        {"senha apagada", "ds_senha_ftp = null", kMsgFaltouFtp, "", "21.03.2024 08:00:00"},
        {"protocolo desconhecido", "ds_servidor_ftp = 'http://127.0.0.1'",
         "O relatório 'Vendas do mês' tem em DS_SERVIDOR_FTP 'http://127.0.0.1', de um protocolo que o monitor não "
         "conhece: escreva só o nome do servidor (FTP) ou comece por ftpes://, ftps://, sftp://, mailto: ou file://. A "
         "planilha não foi enviada.",
         "", "21.03.2024 08:00:00"},
        {"renomeado", "nm_relatorio = 'Vendas do mês (novo)'", kMsgNaoEnviada, "", "21.03.2024 08:00:00"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        banco.Executar("delete from tab_relatorio;\n");
        Inserir({.id = 7,
                 .nome = "Vendas do mês",
                 .tipo = 1,
                 .meses = 3,
                 .proxima = "2024-03-21 08:00:00",
                 .ultima = "2024-03-20 08:01:00"});
        geradores.durante = [&](const std::string&) {
            Consulta q(banco.Con());
            q.Executar("update tab_relatorio set " + c.sql);
            q.CommitRetaining();
        };
        painel.eventos.clear();
        CaptureStderr();
        ciclo.PublicarRelatorios();
        registro = GetCapturedStderr();

        if (c.nota.empty()) EXPECT_EQ(painel.Notas(), std::vector<std::string>{}) << registro;
        else EXPECT_EQ(painel.Notas().back(), c.nota) << registro;
        if (!c.onde.empty()) {
            EXPECT_EQ(LerArquivo(c.onde), "planilha de teste Vendas do mês");
        }
        EXPECT_FALSE(std::filesystem::exists(NoServidor("Vendas do mês.xls")));
        EXPECT_EQ(Carimbo(7, "dh_proxima_public"), c.proxima);
    }
}

TEST_F(Envio, HoraDePublicacao) {
    const struct {
        std::optional<std::string> hora;
        std::string proxima;  // "" = not rescheduled
        std::string nota;
    } casos[] = {
        {"", "22.03.2024 00:00:00", ""},
        {std::nullopt, "22.03.2024 00:00:00", ""},
        {"09:15", "21.03.2024 09:15:00", ""},
        {"25:00", "", "'25:00' não é um horário válido"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.hora.value_or("NULL"));
        Consulta q(banco.Con());
        q.Executar(
            "update tab_relatorio set dh_proxima_public = '2024-03-21 08:00:00', dh_ultima_public = "
            "'2024-03-20 08:01:00', ho_publicacao = " +
            TextoSql(c.hora));
        q.CommitRetaining();
        std::filesystem::remove(NoServidor("Vendas do mês.xls"));
        painel.eventos.clear();
        Enviar();
        // The file went up either way; only the schedule differs.
        EXPECT_TRUE(std::filesystem::exists(NoServidor("Vendas do mês.xls")));
        EXPECT_EQ(painel.observacao, c.nota);
        if (c.proxima.empty()) ExpectCarimbosAntigos();
        else EXPECT_EQ(Carimbo(7, "dh_proxima_public"), c.proxima);
    }
}

TEST_F(Envio, SemArquivoLocalNadaAconteceENadaSeMostra) {
    for (const std::string nome : {"Relatório sem planilha", "../Vendas do mês", "Excel:Vendas"}) {
        SCOPED_TRACE(nome);
        Consulta q(banco.Con());
        q.Executar("update tab_relatorio set nm_relatorio = " + LiteralSql(nome));
        q.CommitRetaining();
        Enviar();
        EXPECT_TRUE(painel.eventos.empty()) << ::testing::PrintToString(painel.eventos);
        EXPECT_TRUE(ftp->Comandos(false).empty());
        ExpectCarimbosAntigos();
    }
}

TEST_F(Envio, ArquivoPresoPorOutroProgramaChegaAoChamador) {
    const int fd = ::open(Local("Vendas do mês").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    try {
        EnviarPlanilha(7);
        ADD_FAILURE() << "a locked file must not be read";
    } catch (const Erro& e) {
        EXPECT_EQ(std::string(e.what()),
                  "O arquivo " + Local("Vendas do mês") + " está sendo usado por outro programa");
    }
    ::close(fd);
    EXPECT_TRUE(ftp->Comandos(false).empty());
    ExpectCarimbosAntigos();
}

}  // namespace
}  // namespace revorar
