// The real program against real servers: its run history, its alerts by
// e-mail (aiosmtpd with STARTTLS and AUTH) and webhook, its heartbeat (an
// HTTPS endpoint), both with a test authority, and --estado.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>
#include <thread>

#include "datas_iso.h"
#include "historico/historico.h"
#include "instalacao_teste.h"
#include "platform/relogio.h"
#include "portas.h"
#include "processo.h"
#include "processo_filho.h"
#include "relatorio_lento.h"
#include "servidor_ftp.h"
#include "servidores_alerta.h"

namespace revorar {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;

// Moves on by one character after each match, so overlapping matches count too: "aa" is found
// twice in "aaa". trecho must not be empty, since an empty text matches at every position.
size_t Contar(const std::string& texto, const std::string& trecho) {
    size_t n = 0;
    for (size_t p = texto.find(trecho); p != std::string::npos; p = texto.find(trecho, p + 1)) ++n;
    return n;
}

// Tries the condition at once and then about every 100 ms. The deadline is looked at just after a
// failed try, so a slow condition, such as one that runs a program, can overrun it. The monotonic
// clock keeps changes of the system time out of it.
bool Esperar(const std::function<bool()>& condicao, double segundos) {
    const auto fim = steady_clock::now() + duration<double>(segundos);
    while (!condicao()) {
        if (steady_clock::now() > fim) return false;
        std::this_thread::sleep_for(milliseconds(100));
    }
    return true;
}

// Each test gets its own installation, database, FTP server, certificate authority and state
// folder. The usual path is to insert rows, start the program with Monitor(), wait for text or
// messages, end it with Parar(), and then check what servers, log and history hold.
class AlertasPrograma : public ::testing::Test {
protected:
    AlertasPrograma() {
        // The program runs from a copy inside the test installation, so the folder it finds itself
        // in is the test's Sistema.
        fs::copy_file(REVORAR_PROGRAMA, inst.Programa(), fs::copy_options::overwrite_existing);
        fs::permissions(inst.Programa(), fs::perms::owner_all);
        teste::EscreverArquivo(inst.pasta / "Sistema/DebugarRastel.tmp", "");  // no update step
        fs::create_directories(inst.pasta / "Sistema/Excel");
        // The folder that the rows built by Relatorio() name in ds_pasta_ftp; it has to exist on
        // the server before the first upload.
        fs::create_directories(ftp.Raiz() + "/relatorios");
        // The line break at the end is not part of the password: the login checked further on
        // succeeds only if the program drops it.
        teste::EscreverArquivo(arquivoSenha, std::string(kSenhaSmtp) + "\n");
        ::chmod(arquivoSenha.c_str(), 0600);
    }

    // Writes the single parameter row. Call it before Monitor(), which gives the database file
    // over to the program.
    void Parametros() {
        inst.banco.Executar(
            "insert into tab_parametro (id_parametro, nm_empresa, fm_mascara_quantidade, fm_mascara_valor) "
            "values (1, 'Velmora', '#,##0.000', '#,##0.00')");
    }

    // Builds the statement without running it. Values go between quotes as they are, so they must
    // hold no apostrophe. An empty senha becomes null, which makes a report without an FTP
    // password, and current_timestamp makes it due in the first pass.
    std::string Relatorio(int id, const std::string& nome, int tipo, const std::string& usuario,
                          const std::string& senha) {
        return "insert into tab_relatorio (id_relatorio, nm_relatorio, st_ativo, id_tp_relatorio, "
               "qt_meses_publicacao, ho_publicacao, ds_pasta_ftp, ds_servidor_ftp, no_porta_ftp, ds_usuario_ftp, "
               "ds_senha_ftp, dh_proxima_public) values (" +
               std::to_string(id) + ", '" + nome + "', 'S', " + std::to_string(tipo) +
               ", 1, '08:00', 'relatorios', '127.0.0.1', " + std::to_string(ftp.Porta()) + ", '" + usuario + "', " +
               (senha.empty() ? "null" : "'" + senha + "'") + ", current_timestamp)";  // due, not overdue
    }

    // The monitor with every alert setting pointing at the test's servers.
    std::unique_ptr<teste::ProcessoFilho> Monitor(const std::string& urlSmtp, std::vector<std::string> mais = {}) {
        inst.banco.FecharConexao();  // the embedded engine holds the file for one process
        // ... and lets go of it a moment after the last detach.
        std::this_thread::sleep_for(seconds(1));
        // The two XDG folders send runtime files, history and log into the test's own folders, the
        // offscreen platform lets Qt start without a display, and 200 ms between passes keeps the
        // waits short.
        std::vector<std::string> ambiente = {"QT_QPA_PLATFORM=offscreen",
                                             "REVORAR_INTERVALO_MS=200",
                                             "ISC_USER=sysdba",
                                             "ISC_PASSWORD=",
                                             "XDG_RUNTIME_DIR=" + runtime.Caminho(),
                                             "XDG_STATE_HOME=" + estado.Caminho(),
                                             "REVORAR_ALERTA_SMTP=" + urlSmtp,
                                             "REVORAR_ALERTA_USUARIO=alertas@velmora.test",
                                             "REVORAR_ALERTA_SENHA_FILE=" + arquivoSenha,
                                             "REVORAR_ALERTA_DE=monitor@velmora.test",
                                             "REVORAR_ALERTA_PARA=ti@velmora.test,gerente@velmora.test",
                                             "REVORAR_ALERTA_CA=" + autoridade.Certificado()};
        // The extras passed by the tests add names that are not in the list above, so no variable
        // is given twice.
        for (std::string& m : mais) ambiente.push_back(std::move(m));
        // The caller owns the process. When a variable is reused for a second run, the new process
        // starts before the old object is destroyed, so Parar() must come first or two programs
        // would want the same database.
        return std::make_unique<teste::ProcessoFilho>(inst.Programa(), ambiente);
    }
    // Two limits: 10 s to tell a program that hangs from one that ends, and 5 s as the real
    // requirement. Pending deliveries must not hold up a stop.
    void Parar(teste::ProcessoFilho& p) {
        const auto inicio = steady_clock::now();
        p.Sinal(SIGTERM);
        ASSERT_TRUE(p.Aguardar(10).has_value()) << p.Saida();
        EXPECT_LT(steady_clock::now() - inicio, seconds(5)) << "the stop waited for something";
    }
    // Runs the program once through the shell, on the same state folder as the monitor. ambiente
    // takes NAME=value pairs that stand before the program; argumentos is not quoted, so it can
    // carry several options.
    teste::Saida Rodar(const std::string& argumentos, const std::string& ambiente = {}) {
        return teste::Rodar("XDG_STATE_HOME='" + estado.Caminho() + "' " + ambiente + " '" + inst.Programa() + "' " +
                            argumentos);
    }
    // The path the program derives from XDG_STATE_HOME; the tests read and prepare the history
    // there without asking the program.
    std::string ArquivoHistorico() const { return estado / "velmora/historico.sqlite3"; }
    std::vector<Tentativa> Tentativas() {
        // Opened for reading, on a connection that ends with this function, so it leaves nothing
        // open between calls.
        BancoHistorico banco(ArquivoHistorico(), BancoHistorico::Modo::Leitura);
        return Historico(banco).Ultimas(1000);
    }

    // Holds a space and an @, so a step that cut or altered either would make the SMTP login fail.
    static constexpr const char* kSenhaSmtp = "s3nh@ do alerta";
    teste::InstalacaoTeste inst;
    teste::PastaTemporaria runtime, estado, segredos;
    // Uses segredos, so it must stay declared after it: members are initialised in the order of
    // their declaration.
    std::string arquivoSenha = segredos / "alerta_senha";
    teste::AutoridadeTeste autoridade{"Autoridade dos alertas"};
    teste::ServidorFtp ftp;
};

TEST_F(AlertasPrograma, TresFalhasUmaMensagemAQuartaNenhumaEAPublicacaoUmaDeNormalizacao) {
    teste::ServidorSmtp smtp(autoridade, {.usuario = "alertas@velmora.test", .senha = kSenhaSmtp});
    teste::ServidorHttps https(autoridade);
    Parametros();
    // The password is right but the user is not, so the spreadsheet is built and the FTP login is
    // what fails, in each pass.
    inst.banco.Executar(Relatorio(1, "Produtos para Venda", 2, "intruso", ftp.Config().senha));
    const std::vector<std::string> mais = {"REVORAR_ALERTA_WEBHOOK=" + https.Url("/gancho"),
                                           "REVORAR_PULSO_URL=" + https.Url("/ping/abc")};
    auto programa = Monitor(smtp.Url(), mais);
    const std::string tentativa = "Envio do relatório 1 ('Produtos para Venda')";
    // The program's output is the progress meter: each attempt writes this text, so three matches
    // mean that the default limit is about to be reached.
    ASSERT_TRUE(Esperar([&] { return Contar(programa->Saida(), tentativa) >= 3; }, 90)) << programa->Saida();
    ASSERT_TRUE(smtp.EsperarMensagens(1, 30)) << programa->Saida();
    ASSERT_TRUE(Esperar([&] { return Contar(programa->Saida(), tentativa) >= 4; }, 60)) << programa->Saida();
    std::this_thread::sleep_for(seconds(4));  // the fourth pass ends and has its say
    // Stopped before the messages are counted, so the number can no longer grow while it is
    // checked.
    Parar(*programa);
    EXPECT_EQ(smtp.Mensagens().size(), 1u) << programa->Saida();

    const teste::EmailLido falha = teste::LerEmail(smtp.Mensagens()[0]);
    std::cout << "---- e-mail recebido ----\nAssunto: " << falha.assunto << "\nDe: " << falha.de
              << "\nPara: " << falha.para << "\n\n"
              << falha.corpo << "-------------------------\n";
    // rfind with position 0 asks whether the text starts with the prefix. The machine's name
    // follows the parenthesis and differs from one machine to another, so it is left out.
    EXPECT_EQ(falha.assunto.rfind("[Revorar] Falha ao publicar Produtos para Venda (", 0), 0u) << falha.assunto;
    for (const std::string& trecho : {std::string("FALHA: Produtos para Venda"), "Pasta: " + (inst.pasta / "Sistema"),
                                      std::string("Passagens seguidas com falha: 3"), std::string("Falhando desde: "),
                                      std::string("Última observação: "), std::string("Próxima tentativa: ")})
        EXPECT_NE(falha.corpo.find(trecho), std::string::npos) << trecho << "\n" << falha.corpo;
    // The server's own session log shows that the connection was encrypted and the password
    // accepted, which the arrival of a message alone would not prove.
    EXPECT_NE(smtp.Sessoes().find("tls=True"), std::string::npos);
    EXPECT_NE(smtp.Sessoes().find("auth PLAIN ok"), std::string::npos);

    // The webhook said the same; the heartbeat went after every pass, /fail for these.
    ASSERT_TRUE(https.EsperarPedidos(1, 5));
    size_t ganchos = 0, pulsosFalha = 0;
    for (const std::string& l : https.Pedidos()) {
        // Each recorded request is one JSON text holding the path and the body. The webhook's body
        // is JSON inside a string, so it is parsed a second time below.
        const auto j = nlohmann::json::parse(l);
        if (j["caminho"] == "/gancho") {
            ++ganchos;
            const auto corpo = nlohmann::json::parse(j["corpo"].get<std::string>());
            EXPECT_NE(corpo["text"].get<std::string>().find("FALHA: Produtos para Venda"), std::string::npos);
            // The event was composed in the third pass and keeps that count, although a fourth
            // pass failed before the stop.
            EXPECT_EQ(corpo["eventos"][0]["falhas_seguidas"], 3);
        }
        if (j["caminho"] == "/ping/abc/fail") ++pulsosFalha;
    }
    // The webhook gets exactly one call, like the e-mail. Heartbeats follow passes, whose number
    // depends on timing, so for them there is just a minimum.
    EXPECT_EQ(ganchos, 1u);
    EXPECT_GE(pulsosFalha, 3u);

    // Mended and started again: it publishes, and one message says so.
    inst.banco.Executar("update tab_relatorio set ds_usuario_ftp = '" + ftp.Config().usuario + "'");
    // The row was corrected while no program held the database. The new process learns from the
    // history that the report had been announced as failing; without that it would have no
    // recovery to tell.
    programa = Monitor(smtp.Url(), mais);
    ASSERT_TRUE(programa->EsperarTexto(tentativa + ": arquivo", 60)) << programa->Saida();
    ASSERT_TRUE(smtp.EsperarMensagens(2, 30)) << programa->Saida();
    // The e-mail can arrive before the webhook's call ends, so both are awaited before the program
    // is stopped.
    ASSERT_TRUE(programa->EsperarTexto("Alerta enviado pelo webhook", 10)) << programa->Saida();
    std::this_thread::sleep_for(seconds(7));  // a pass more, rescheduled: nothing more to say
    Parar(*programa);
    // The first run's message is still in the list, so 2 means one message for this run.
    ASSERT_EQ(smtp.Mensagens().size(), 2u);
    const teste::EmailLido normal = teste::LerEmail(smtp.Mensagens()[1]);
    EXPECT_EQ(normal.assunto.rfind("[Revorar] Normalizado: Produtos para Venda (", 0), 0u) << normal.assunto;
    EXPECT_NE(normal.corpo.find("NORMALIZADO: Produtos para Venda"), std::string::npos) << normal.corpo;
    // The path is compared whole, so a request to /ping/abc/fail does not pass for a good
    // heartbeat.
    bool pulsoBom = false;
    for (const std::string& l : https.Pedidos())
        pulsoBom = pulsoBom || nlohmann::json::parse(l)["caminho"] == "/ping/abc";
    EXPECT_TRUE(pulsoBom);

    // Neither password anywhere: not in a message, not in the log.
    const std::string registro = teste::LerArquivo(estado / "velmora/velmoraRevorarOZO.log");
    for (const std::string& segredo : {std::string(kSenhaSmtp), ftp.Config().senha}) {
        EXPECT_EQ(registro.find(segredo), std::string::npos) << segredo;
        // Each entry of Mensagens() is the path of a stored message, read here as raw text,
        // headers included.
        for (const std::string& m : smtp.Mensagens()) EXPECT_EQ(teste::LerArquivo(m).find(segredo), std::string::npos);
        for (const std::string& l : https.Pedidos()) EXPECT_EQ(l.find(segredo), std::string::npos);
    }
}

// What is in force is said at the start, one line per group, with each
// server's host and port and never a secret: not the password, not the
// key a webhook's or a heartbeat's path holds.
TEST_F(AlertasPrograma, AjustesEmVigorNoInicioComEnderecosESemSegredos) {
    // Each case gives the SMTP address, the extra variables and pieces of the lines expected.
    // Nothing has to listen at these addresses, as the start's lines are all that is read. The
    // first case sets two limits to 1 and so checks the singular ("1 passagem seguida", "1 dia
    // guardado"); the second keeps the default of 3 and checks the plural. There, the user, sender
    // and recipients are still set: the empty REVORAR_ALERTA_SMTP alone turns e-mail off.
    struct Caso {
        const char* nome;
        std::string smtp;
        std::vector<std::string> ambiente;
        std::vector<std::string> linhas;
    } casos[] = {
        {"todos os canais",
         "smtps://127.0.0.1:4650",
         {"REVORAR_ALERTA_WEBHOOK=https://127.0.0.1:8443/hooks/chave-do-gancho",
          "REVORAR_PULSO_URL=https://127.0.0.1:9443/ping/chave-do-pulso", "REVORAR_ALERTA_FALHAS=1",
          "REVORAR_HISTORICO_DIAS=1", "REVORAR_ENTREGA_SMTP=smtp://127.0.0.1:2525"},
         {"Em vigor: alertas por e-mail: smtps://127.0.0.1:4650 (TLS desde o início), usuário alertas@velmora.test",
          ", com senha, de monitor@velmora.test, para ti@velmora.test, gerente@velmora.test\n",
          "Em vigor: alertas por webhook: https://127.0.0.1:8443\n",
          "Em vigor: pulso: https://127.0.0.1:9443, depois de cada passagem",
          "Em vigor: alertas depois de 1 passagem seguida com falha, de 60 min de atraso ou de 600 s",
          "s sem resposta do banco; lembrete a cada 24 h",
          "Em vigor: histórico em " + ArquivoHistorico() + ", 1 dia guardado (",
          "Em vigor: intervalos: uma passagem a cada 200 ms; banco: 30 s para conectar",
          "Em vigor: confiança: FTPS: as autoridades do sistema; SFTP: ",
          "; alertas e pulso: " + autoridade.Certificado() + "\n",
          "Em vigor: entregas por e-mail (mailto:): smtp://127.0.0.1:2525 (endereço local: STARTTLS quando",
          "servidor oferece), sem usuário, de velmora-revorar@localhost, até 10 MB por planilha"}},
        {"nenhum canal",
         "",
         {},
         {"Em vigor: alertas por e-mail: desligados (REVORAR_ALERTA_SMTP não configurado)",
          "Em vigor: alertas por webhook: desligados (REVORAR_ALERTA_WEBHOOK não configurado)",
          "Em vigor: pulso: desligado (REVORAR_PULSO_URL não configurado)",
          "Em vigor: alertas depois de 3 passagens seguidas com falha",
          "Em vigor: intervalos: uma passagem a cada 200 ms; banco: 30 s para conectar, 600 s até avisar",
          "Em vigor: entregas por e-mail (mailto:): sem servidor (REVORAR_ENTREGA_SMTP não configurado)"}},
    };
    for (Caso& c : casos) {
        // Adds the case's name to each failure reported inside the loop, which would otherwise
        // look alike for both cases.
        SCOPED_TRACE(c.nome);
        auto programa = Monitor(c.smtp, c.ambiente);
        // Awaited so that the stop does not cut the lines short.
        ASSERT_TRUE(programa->EsperarTexto("Monitoramento iniciado", 30)) << programa->Saida();
        Parar(*programa);
        const std::string saida = programa->Saida();
        std::cout << saida;
        for (const std::string& linha : c.linhas) EXPECT_NE(saida.find(linha), std::string::npos) << linha;
        // Nine groups appear whether the channels are on or off. The first case compares pieces of
        // eight of them and the second of six, so the count is what catches a group that goes
        // missing or appears twice.
        EXPECT_EQ(Contar(saida, " Em vigor: "), 9u);
        // The two keys are the last parts of the paths given in the first case. A line that
        // printed the whole address, not just host and port, would show them.
        for (const char* segredo : {kSenhaSmtp, "chave-do-gancho", "chave-do-pulso"})
            EXPECT_EQ(saida.find(segredo), std::string::npos) << segredo;
    }
}

TEST_F(AlertasPrograma, SmtpForaDoArNaFalhaRecebeAMensagemDepoisDeUmReinicio) {
    // Down: the port answers nothing but a closed connection (and stays
    // ours, so the server that comes later can have it).
    auto fora = std::make_unique<teste::ServidorSmtp>(autoridade, teste::ServidorSmtp::Opcoes{.modo = "fechar"});
    // The port is kept because the alert waits for a server at this address, and the later server
    // must take the same one.
    const int porta = fora->Porta();
    Parametros();
    inst.banco.Executar(Relatorio(1, "Produtos para Venda", 2, "intruso", ftp.Config().senha));
    // A limit of 1 raises the alert in the first failed pass, which spares the wait for three.
    auto programa = Monitor("smtp://127.0.0.1:" + std::to_string(porta), {"REVORAR_ALERTA_FALHAS=1"});
    ASSERT_TRUE(programa->EsperarTexto("Alerta não enviado por e-mail", 60)) << programa->Saida();
    // The alert is left undelivered in the history file, which is what has to carry it over to the
    // next run.
    Parar(*programa);
    // Frees the port; the server created next binds the same number.
    fora.reset();

    teste::ServidorSmtp smtp(autoridade, {.usuario = "alertas@velmora.test", .senha = kSenhaSmtp, .porta = porta});
    // With the report inactive the second run has no failure of its own, so the message that
    // arrives must be the one kept from the first.
    inst.banco.Executar("update tab_relatorio set st_ativo = 'N'");  // nothing new to say
    programa = Monitor(smtp.Url(), {"REVORAR_ALERTA_FALHAS=1"});
    ASSERT_TRUE(smtp.EsperarMensagens(1, 30)) << programa->Saida();
    // The subject is still that of the original failure: the alert is delivered as it was stored.
    EXPECT_EQ(teste::LerEmail(smtp.Mensagens()[0]).assunto.rfind("[Revorar] Falha ao publicar Produtos para Venda", 0),
              0u);
    Parar(*programa);
}

TEST_F(AlertasPrograma, SmtpMudoNaoAtrasaAPassagemNemAParada) {
    // Takes the connection and then says nothing, so the sender waits for a greeting that does not
    // come.
    teste::ServidorSmtp mudo(autoridade, {.modo = "mudo"});
    Parametros();
    inst.banco.Executar(Relatorio(1, "Produtos para Venda", 2, "intruso", ftp.Config().senha));
    auto programa = Monitor(mudo.Url(), {"REVORAR_ALERTA_FALHAS=1"});
    ASSERT_TRUE(programa->EsperarTexto("Alerta: [Revorar] Falha ao publicar", 60)) << programa->Saida();
    // Once the server has seen the connection, the delivery is known to be under way, and the time
    // measured below falls inside that wait.
    ASSERT_TRUE(Esperar([&] { return mudo.Sessoes().find("conexao") != std::string::npos; }, 10));
    // The next pass comes as always (3 s for the report and 3 s at the end, not the SMTP's 30 s).
    const auto inicio = steady_clock::now();
    // Counted afresh here, because attempts made before the connection must not pass for the next
    // one.
    const size_t antes = Contar(programa->Saida(), "Envio do relatório 1");
    ASSERT_TRUE(Esperar([&] { return Contar(programa->Saida(), "Envio do relatório 1") > antes; }, 20))
        << programa->Saida();
    // 15 s lies between the 6 s or so that a pass takes and the SMTP's 30 s: a pass that waited
    // for the delivery would miss it, while a slow machine has room.
    EXPECT_LT(steady_clock::now() - inicio, seconds(15));
    // The silent delivery may still be open at this point, and Parar() requires the end within 5 s
    // all the same.
    Parar(*programa);
}

TEST_F(AlertasPrograma, MonitorQueNaoIniciouAvisaAntesDeTerminar) {
    teste::ServidorSmtp smtp(autoridade, {.usuario = "alertas@velmora.test", .senha = kSenhaSmtp});
    fs::remove(inst.pasta / "Sistema/velmoraempresa.ini");  // the ERP's ini file is gone
    auto programa = Monitor(smtp.Url());
    // The program ends by itself with status 1. If it were still running after 30 s, the result
    // would be empty and differ from 1 too.
    ASSERT_EQ(programa->Aguardar(30), 1) << programa->Saida();
    // No wait here: the process is gone, so the message had to be delivered before it ended.
    ASSERT_EQ(smtp.Mensagens().size(), 1u) << programa->Saida();
    const teste::EmailLido e = teste::LerEmail(smtp.Mensagens()[0]);
    EXPECT_EQ(e.assunto.rfind("[Revorar] O monitor não iniciou (", 0), 0u) << e.assunto;
    EXPECT_NE(e.corpo.find("Motivo: Não foi encontrado o arquivo de inicialização"), std::string::npos) << e.corpo;
}

TEST_F(AlertasPrograma, TresIniciosComFalhaUmAlertaEUmNormalizadoNoInicioSeguinte) {
    teste::ServidorSmtp smtp(autoridade, {.usuario = "alertas@velmora.test", .senha = kSenhaSmtp});
    const fs::path ini = inst.pasta / "Sistema/velmoraempresa.ini";
    // Moved out of Sistema and not deleted, so the last start can have it back.
    fs::rename(ini, inst.pasta / "velmoraempresa.ini.guardado");  // as a unit restarting every few minutes meets it
    for (int i = 1; i <= 3; ++i) {
        // Each turn is a separate process, so the number of failed starts must survive in the
        // history file.
        auto programa = Monitor(smtp.Url());
        ASSERT_EQ(programa->Aguardar(30), 1) << programa->Saida();
        // The first failure sends the e-mail; from the second on, the same reason is just logged
        // with its count, 2 and then 3.
        if (i > 1) {
            EXPECT_NE(programa->Saida().find("O monitor não iniciou (" + std::to_string(i) + " vezes seguidas)"),
                      std::string::npos)
                << programa->Saida();
        }
    }
    EXPECT_EQ(smtp.Mensagens().size(), 1u);
    // With the file back the next start succeeds, and that closes the series.
    fs::rename(inst.pasta / "velmoraempresa.ini.guardado", ini);
    auto programa = Monitor(smtp.Url());
    ASSERT_TRUE(smtp.EsperarMensagens(2, 30)) << programa->Saida();
    // The server can hold the message before the program has noted it as sent, so the program's
    // own line is awaited too before the stop.
    ASSERT_TRUE(programa->EsperarTexto("Alerta enviado por e-mail", 10)) << programa->Saida();
    Parar(*programa);
    ASSERT_EQ(smtp.Mensagens().size(), 2u);
    EXPECT_EQ(teste::LerEmail(smtp.Mensagens()[0]).assunto.rfind("[Revorar] O monitor não iniciou (", 0), 0u);
    const teste::EmailLido normal = teste::LerEmail(smtp.Mensagens()[1]);
    std::cout << "---- e-mail recebido ----\nAssunto: " << normal.assunto << "\n\n"
              << normal.corpo << "-------------------------\n";
    EXPECT_EQ(normal.assunto.rfind("[Revorar] Normalizado: o monitor iniciou (", 0), 0u) << normal.assunto;
    // The three failed processes are added up by the fourth, which did not fail.
    EXPECT_NE(normal.corpo.find("Inícios com falha antes deste: 3, desde "), std::string::npos) << normal.corpo;
    EXPECT_NE(normal.corpo.find("Último motivo: Não foi encontrado o arquivo de inicialização"), std::string::npos)
        << normal.corpo;
}

TEST_F(AlertasPrograma, EntregaAoAtualizadorNaoEhFalhaDeInicio) {
    teste::ServidorSmtp smtp(autoridade, {.usuario = "alertas@velmora.test", .senha = kSenhaSmtp});
    // An update is due: the reference copy has another date, and the updater is there.
    fs::remove(inst.pasta / "Sistema/DebugarRastel.tmp");
    const fs::path update = inst.pasta / "Update";
    fs::create_directories(update);
    fs::copy_file(inst.Programa(), update / "velmoraRevorarOZO");
    // The copy made above has a recent date; setting it to 2020 makes it differ from the installed
    // program, and that difference is what makes an update due.
    ASSERT_EQ(teste::Rodar("touch -d '2020-01-01 00:00:00' '" + (update / "velmoraRevorarOZO").string() + "'").status,
              0);
    // A shell script in the updater's place: it ends at once with success, whatever its file name
    // says.
    teste::EscreverArquivo(update / "velmoraAtualizador.exe", "#!/bin/sh\nexit 0\n");
    fs::permissions(update / "velmoraAtualizador.exe", fs::perms::owner_all);
    auto programa = Monitor(smtp.Url());
    // The status is 1, as in a failed start, so it cannot tell the two apart. The difference to
    // check is that no alert is raised.
    ASSERT_EQ(programa->Aguardar(30), 1) << programa->Saida();
    ASSERT_NE(programa->Saida().find("Atualizador iniciado"), std::string::npos) << programa->Saida();
    std::this_thread::sleep_for(seconds(2));  // what would have gone, has
    // The text after << is evaluated just when the expectation fails, so the first message is not
    // read while the list is empty.
    EXPECT_TRUE(smtp.Mensagens().empty()) << teste::LerArquivo(smtp.Mensagens()[0]);
    EXPECT_EQ(programa->Saida().find("Alerta: "), std::string::npos) << programa->Saida();
}

TEST_F(AlertasPrograma, HistoricoDeCadaDesfechoEEstadoComOMonitorRodando) {
    Parametros();
    inst.banco.Executar(
        // Field code 99 has no catalogue row: the database refuses the statement.
        "insert into tab_relatorio_coluna (id_relatorio_coluna, id_relatorio, id_relatorio_campo, no_coluna) "
        "values (1, 4, 99, 1)");
    // Four reports for four outcomes: 1 publishes, 2 is refused by the FTP server, 3 is turned
    // down for lack of a password, and 4 stops at the database because of the column row above.
    inst.banco.Executar(Relatorio(1, "Produtos para Venda", 2, ftp.Config().usuario, ftp.Config().senha));
    inst.banco.Executar(Relatorio(2, "Login recusado", 2, "intruso", ftp.Config().senha));
    inst.banco.Executar(Relatorio(3, "Sem senha de FTP", 2, ftp.Config().usuario, ""));
    inst.banco.Executar(Relatorio(4, "Vendas recusadas", 1, ftp.Config().usuario, ftp.Config().senha));
    EXPECT_EQ(Rodar("--estado").status, 3);  // no history yet
    auto programa = Monitor("");
    // The first pass has ended.
    ASSERT_TRUE(Esperar([&] { return Rodar("--estado --json").texto.find("ultimo_passo") != std::string::npos; }, 90))
        << programa->Saida();
    // The history belongs in the state folder; nothing of it may land in the installation.
    EXPECT_FALSE(fs::exists(inst.pasta / "Sistema/velmora"));

    // While the monitor runs, without its database: one failure each is a warning, as an alert at 1 would be critical.
    const teste::Saida aviso = Rodar("--estado");
    // Status 1 is a warning: one failure each is below the default limit of 3. The refused report
    // counts among the three failures, like the failed upload and the failed query.
    EXPECT_EQ(aviso.status, 1) << aviso.texto;
    // One language, and the counts in the number they take.
    EXPECT_EQ(aviso.texto.rfind("REVORAR AVISO - 3 de 4 relatórios com falha:", 0), 0u) << aviso.texto;
    EXPECT_NE(aviso.texto.find("Login recusado (1 falha);"), std::string::npos) << aviso.texto;
    EXPECT_EQ(aviso.texto.find("1 falhas"), std::string::npos) << aviso.texto;
    std::cout << aviso.texto;
    // The same history with the limit at 1 becomes critical: the verdict depends on the settings
    // of the run that asks, not on those of the monitor.
    EXPECT_EQ(Rodar("--estado", "REVORAR_ALERTA_FALHAS=1").status, 2);
    const teste::Saida json = Rodar("--estado --json");
    EXPECT_EQ(json.status, 1);
    const auto j = nlohmann::json::parse(json.texto);
    ASSERT_EQ(j["relatorios"].size(), 4u);
    // The list does not follow the ids: report 1 stands at index 1, after one that has a failure.
    EXPECT_EQ(j["relatorios"][1]["nome"], "Produtos para Venda");
    EXPECT_EQ(j["relatorios"][1]["estado"], "OK");
    EXPECT_EQ(j["relatorios"][1]["ultima_tentativa"]["desfecho"], "publicado");
    EXPECT_EQ(j["relatorios"][0]["falhas_seguidas"], 1);
    const teste::Saida historico = Rodar("--historico 2");
    EXPECT_EQ(historico.status, 0);
    // The number after --historico limits the output, here to two lines although four attempts
    // exist.
    EXPECT_EQ(Contar(historico.texto, "\n"), 2u) << historico.texto;
    Parar(*programa);

    std::map<int, Tentativa> por;
    // try_emplace keeps the first attempt met for each report and ignores further ones, so a
    // second pass before the stop does not disturb the checks.
    for (const Tentativa& t : Tentativas()) por.try_emplace(t.idRelatorio, t);
    ASSERT_EQ(por.size(), 4u);
    EXPECT_EQ(por[1].desfecho, Desfecho::Publicado);
    // The size in the history is compared with the file that really reached the FTP server.
    EXPECT_EQ(por[1].bytes, static_cast<int64_t>(fs::file_size(ftp.Raiz() + "/relatorios/Produtos para Venda.xls")));
    // the products for sale written (the program has ended: the file is free again)
    EXPECT_EQ(std::to_string(por[1].linhas), inst.banco.Texto("select count(*) from cad_produto where st_venda = 'S'"));
    EXPECT_EQ(por[3].linhas, -1);  // refused: nothing built
    EXPECT_EQ(por[1].protocolo, "FTP");
    EXPECT_EQ(por[1].servidor, "127.0.0.1:" + std::to_string(ftp.Porta()));
    EXPECT_GT(por[1].fim, por[1].inicio);
    EXPECT_EQ(por[2].desfecho, Desfecho::FalhaEnvio);
    // The stage tells where it failed: the spreadsheet had been built and the upload was refused.
    EXPECT_EQ(por[2].etapa, "envio");
    EXPECT_FALSE(por[2].nota.empty());
    EXPECT_EQ(por[3].desfecho, Desfecho::Recusado);
    EXPECT_EQ(por[3].nota, "Faltou informar os parâmetros para FTP");
    EXPECT_EQ(por[4].desfecho, Desfecho::FalhaGeracao);
    EXPECT_NE(por[4].nota.find("Dynamic SQL Error"), std::string::npos) << por[4].nota;
    // The notes quote errors from outside, so each is searched for the FTP password.
    for (const Tentativa& t : Tentativas()) EXPECT_EQ(t.nota.find(ftp.Config().senha), std::string::npos);
}

TEST_F(AlertasPrograma, HistoricoCorrompidoEhAfastadoEUmaParadaFicaRegistrada) {
    teste::InserirRelatorioLento(inst.banco, ftp.Porta());
    // 4096 bytes of the same value are not a SQLite file, so the program meets a history it cannot
    // open as a database.
    teste::EscreverArquivo(ArquivoHistorico(), std::string(4096, '\x7f'));
    auto programa = Monitor("");
    ASSERT_TRUE(programa->EsperarTexto("estava corrompido", 30)) << programa->Saida();
    // The stop has to fall in the middle of the work, so the test waits until the slow report is
    // being generated and then half a second more.
    ASSERT_TRUE(programa->EsperarTexto("Relatório 'Vendas Lentas': gerando a planilha", 60)) << programa->Saida();
    std::this_thread::sleep_for(milliseconds(500));
    Parar(*programa);
    bool afastado = false;
    // The corrupt file is kept under a new name that begins like this; the ending varies, so the
    // prefix is enough.
    for (const auto& e : fs::directory_iterator(estado / "velmora"))
        afastado = afastado || e.path().filename().string().rfind("historico.sqlite3.corrompido-", 0) == 0;
    EXPECT_TRUE(afastado);
    const std::vector<Tentativa> t = Tentativas();
    // The one attempt is in the new history, so recording went on after the replacement, and a
    // stop leaves its own record as interrupted and not as a failure.
    ASSERT_EQ(t.size(), 1u) << programa->Saida();
    EXPECT_EQ(t[0].desfecho, Desfecho::Interrompido);
    EXPECT_EQ(t[0].nome, "Vendas Lentas");
}

TEST_F(AlertasPrograma, EstadoSegueAConvencaoDosPluginsDeMonitoramento) {
    // The real clock, because the program run below judges lateness and silence by the system's
    // time.
    const DataHora agora = RelogioSistema().Agora();
    // Minutes from now, negative for the past: minutos(-61) is just over the hour a publication
    // may be late.
    auto minutos = [&](int m) {
        return DataHora::DeTicks(agora.Ticks() + int64_t{m} * 60 * DataHora::kTicksPorSegundo);
    };
    // passoHaMin is the age of the last pass in minutes, and an empty proxima means no publication
    // date to be late for. The statuses follow the plugin convention: 0 fine, 1 warning, 2
    // critical. Three failures of different kinds still make one streak of 3, an interrupted
    // attempt adds none, and a monitor whose last pass is 60 minutes old is a warning even if its
    // reports are well.
    struct Caso {
        const char* nome;
        std::vector<Desfecho> tentativas;  // of report 1, oldest first
        std::string proxima;
        int passoHaMin;
        int status;
    } casos[] = {
        {"em dia", {Desfecho::FalhaEnvio, Desfecho::Publicado}, minutos(600).Formatar("dd/mm/yyyy hh:nn"), 1, 0},
        {"uma falha", {Desfecho::Publicado, Desfecho::FalhaEnvio}, "", 1, 1},
        {"parada não conta", {Desfecho::Publicado, Desfecho::Interrompido}, "", 1, 0},
        {"três falhas", {Desfecho::FalhaEnvio, Desfecho::Recusado, Desfecho::FalhaGeracao}, "", 1, 2},
        {"atrasado", {Desfecho::Publicado}, minutos(-61).Formatar("dd/mm/yyyy hh:nn"), 1, 2},
        {"monitor parado", {Desfecho::Publicado}, "", 60, 1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Each case starts without a history, or the attempts of the one before would count in its
        // streak.
        fs::remove_all(estado / "velmora");
        {
            // The block closes the database before the program opens the same file to read it.
            BancoHistorico banco(ArquivoHistorico(), BancoHistorico::Modo::Escrita);
            Historico h(banco);
            h.GravarRelatorios({{1, "Vendas", c.proxima}}, agora);
            int i = 0;
            for (Desfecho d : c.tentativas) {
                Tentativa t;
                t.idRelatorio = 1;
                t.nome = "Vendas";
                // Attempts lie one minute apart, at 30, 29 and 28 minutes ago, in the order of the
                // list.
                t.inicio = t.fim = minutos(-30 + i++);
                t.desfecho = d;
                h.Gravar(t);
            }
            h.MarcarPasso(minutos(-c.passoHaMin));
        }
        const teste::Saida s = Rodar("--estado");
        EXPECT_EQ(s.status, c.status) << s.texto;
        const teste::Saida json = Rodar("--estado --json");
        // The JSON form must give the same verdict as the text form.
        EXPECT_EQ(json.status, c.status);
        // Every date for scripts in one shape, ISO 8601; the human texts keep the Brazilian one.
        std::vector<std::string> erradas;
        int datas = 0;
        teste::ProcurarDatasForaDeIso(nlohmann::json::parse(json.texto), "", erradas, datas);
        EXPECT_TRUE(erradas.empty()) << ::testing::PrintToString(erradas) << "\n" << json.texto;
        // At least three dates must have been looked at, or the check for wrong shapes could pass
        // on an answer without dates.
        EXPECT_GE(datas, 3) << json.texto;
        if (!c.proxima.empty()) {
            const auto proxima = nlohmann::json::parse(json.texto)["relatorios"][0]["proxima_publicacao"];
            // The expected value is read back from the case's own text, which has no seconds, and
            // not from agora, whose seconds were lost when that text was made.
            EXPECT_EQ(proxima, LerDataHoraGrade(c.proxima)->Formatar("yyyy-mm-ddThh:nn:00"));
        }
    }
    // Without a history there is nothing to judge, so both commands answer 3, unknown, and not 0.
    fs::remove_all(estado / "velmora");
    EXPECT_EQ(Rodar("--estado").status, 3);
    EXPECT_EQ(Rodar("--historico").status, 3);
}

}  // namespace
}  // namespace revorar
