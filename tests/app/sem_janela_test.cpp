// The real program without its window (--servico), as a system service runs
// it: no display and no Qt platform in its environment, a report published
// to a real FTP server, no platform plugin loaded (and, built without the
// window, neither Qt Widgets nor Qt Gui linked); and what systemd hears
// on a notify socket of the test's own: READY=1 after the start-up, a
// STATUS= line after every pass, WATCHDOG=1 while work moves on (idle, a
// statement that runs for minutes, a slow upload) and none while a request
// hangs, STOPPING=1 at the stop.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "instalacao_teste.h"
#include "pasta_temporaria.h"
#include "processo.h"
#include "processo_filho.h"
#include "receptor_avisos.h"
#include "relatorio_lento.h"
#include "servidor_ftp.h"

namespace revorar {
namespace {

namespace fs = std::filesystem;
using teste::ProcessoFilho;
using teste::ReceptorAvisos;
using Relogio = std::chrono::steady_clock;

// The watchdog's limit the tests give the program: pings are due at least
// every half of it.
constexpr std::chrono::microseconds kVigia{4000000};

double Segundos(Relogio::duration d) { return std::chrono::duration<double>(d).count(); }

// The longest stretch without a ping within [de, ate].
Relogio::duration MaiorIntervalo(const std::vector<Relogio::time_point>& vezes, Relogio::time_point de,
                                 Relogio::time_point ate) {
    Relogio::time_point anterior = de;
    Relogio::duration maior{0};
    for (const Relogio::time_point t : vezes) {
        if (t < de || t > ate) continue;
        maior = std::max(maior, t - anterior);
        anterior = t;
    }
    return std::max(maior, ate - anterior);
}

class SemJanela : public ::testing::Test {
protected:
    SemJanela() {
        fs::copy_file(REVORAR_PROGRAMA, inst.Programa(), fs::copy_options::overwrite_existing);
        fs::permissions(inst.Programa(), fs::perms::owner_all);
        teste::EscreverArquivo(inst.pasta / "Sistema/DebugarRastel.tmp", "");  // no update step
        fs::create_directories(inst.pasta / "Sistema/Excel");
        fs::create_directories(ftp.Raiz() + "/relatorios");
    }

    // A due report of the products-for-sale kind, to `porta` and `pasta`.
    void Relatorio(int id, const std::string& nome, int porta, const std::string& pasta = "relatorios") {
        inst.banco.Executar(
            "insert into tab_relatorio (id_relatorio, nm_relatorio, st_ativo, id_tp_relatorio, ho_publicacao, "
            "ds_pasta_ftp, ds_servidor_ftp, no_porta_ftp, ds_usuario_ftp, ds_senha_ftp, dh_proxima_public) "
            "values (" +
            std::to_string(id) + ", '" + nome + "', 'S', 2, '08:00', '" + pasta + "', '127.0.0.1', " +
            std::to_string(porta) + ", '" + ftp.Config().usuario + "', '" + ftp.Config().senha +
            "', '2024-01-01 00:00:00')");
    }

    // --servico with neither a display nor a Qt platform in its environment;
    // with a notify socket and a watchdog when `receptor` is given.
    std::unique_ptr<ProcessoFilho> Iniciar(const ReceptorAvisos* receptor, const std::string& intervaloMs = "200") {
        inst.banco.FecharConexao();  // the embedded engine holds the file for one process
        std::vector<std::string> ambiente = {"REVORAR_INTERVALO_MS=" + intervaloMs, "ISC_USER=sysdba",
                                             "ISC_PASSWORD=", "XDG_RUNTIME_DIR=" + runtime.Caminho(),
                                             "XDG_STATE_HOME=" + estado.Caminho()};
        // WATCHDOG_PID names the program's own process: the shell's, which it replaces.
        std::vector<std::string> linha = {"/usr/bin/env",    "-u", "DISPLAY",        "-u",
                                          "WAYLAND_DISPLAY", "-u", "QT_QPA_PLATFORM"};
        if (receptor) {
            ambiente.push_back("NOTIFY_SOCKET=" + receptor->Caminho());
            ambiente.push_back("WATCHDOG_USEC=" + std::to_string(kVigia.count()));
            for (const char* a : {"/bin/sh", "-c", "WATCHDOG_PID=$$ exec \"$0\" --servico"}) linha.emplace_back(a);
            linha.push_back(inst.Programa());
        } else {
            for (const char* a : {"-u", "NOTIFY_SOCKET", "-u", "WATCHDOG_USEC"}) linha.emplace_back(a);
            linha.push_back(inst.Programa());
            linha.emplace_back("--servico");
        }
        return std::make_unique<ProcessoFilho>(linha, ProcessoFilho::Opcoes{.ambiente = ambiente});
    }

    static std::string Mapas(pid_t pid) { return teste::LerArquivo("/proc/" + std::to_string(pid) + "/maps"); }

    teste::InstalacaoTeste inst;
    teste::ServidorFtp ftp;
    teste::PastaTemporaria runtime, estado;
};

TEST_F(SemJanela, PublicaSemTelaNemPluginDePlataforma) {
    Relatorio(1, "Produtos para Venda", ftp.Porta());
    auto programa = Iniciar(nullptr);
    ASSERT_TRUE(programa->EsperarTexto("Monitoramento iniciado", 30)) << programa->Saida();
    ASSERT_TRUE(programa->EsperarTexto("enviado", 60)) << programa->Saida();
    EXPECT_TRUE(fs::exists(ftp.Raiz() + "/relatorios/Produtos para Venda.xls"));
    const std::string mapas = Mapas(programa->Pid());
    EXPECT_NE(mapas.find("libQt6Core"), std::string::npos);  // the right process
    for (const char* trecho : {"/platforms/", "libqxcb", "libqoffscreen", "libqwayland", "libqminimal"})
        EXPECT_EQ(mapas.find(trecho), std::string::npos) << trecho;
    programa->Sinal(SIGTERM);
    EXPECT_EQ(programa->Aguardar(10), std::optional<int>(0)) << programa->Saida();
    EXPECT_EQ(programa->Saida().find("Aviso da biblioteca Qt"), std::string::npos)
        << programa->Saida();  // no warning of Qt's
}

// What the dynamic linker loads for the program: Qt Widgets and Qt Gui only
// in the build with the window.
TEST(ProgramaSemJanela, BibliotecasDoQtDaConstrucao) {
    const teste::Saida ldd = teste::Rodar(std::string("ldd '") + REVORAR_PROGRAMA + "'");
    ASSERT_EQ(ldd.status, 0) << ldd.texto;
    EXPECT_NE(ldd.texto.find("libQt6Core.so"), std::string::npos) << ldd.texto;
#ifdef REVORAR_SEM_JANELA
    const bool comJanela = false;
#else
    const bool comJanela = true;
#endif
    for (const char* biblioteca : {"libQt6Widgets.so", "libQt6Gui.so"})
        EXPECT_EQ(ldd.texto.find(biblioteca) != std::string::npos, comJanela) << biblioteca << "\n" << ldd.texto;
}

// Idle for the first seconds (a long interval), then one pass: one report
// published, one whose folder the server lacks.
TEST_F(SemJanela, ProntoEstadoDaPassagemVigiaEParada) {
    Relatorio(1, "A Produtos", ftp.Porta());
    Relatorio(2, "B Produtos", ftp.Porta(), "nao_existe");
    ReceptorAvisos receptor;
    const auto inicio = Relogio::now();
    auto programa = Iniciar(&receptor, "8000");
    ASSERT_TRUE(receptor.Esperar("READY=1", 30)) << programa->Saida();
    const auto pronto = receptor.Vezes("READY=1").front();
    EXPECT_NE(programa->Saida().find("Monitoramento iniciado"), std::string::npos);  // the steps were done before
    EXPECT_EQ(receptor.Linhas("STATUS="), std::vector<std::string>{"STATUS=MONITORANDO"});
    ASSERT_TRUE(receptor.Esperar("STATUS=1 relatório", 60)) << programa->Saida();
    EXPECT_EQ(receptor.Linhas("STATUS=").back(), "STATUS=1 relatório em dia, 1 com falha: B Produtos");
    const auto passagem = receptor.Vezes("STATUS=1 relatório em dia, 1 com falha: B Produtos").front();
    // Idle before the pass, then the pass itself (its 3-second waits, the
    // fetch, the upload): fed all along.
    const auto vezes = receptor.Vezes("WATCHDOG=1");
    EXPECT_LE(Segundos(MaiorIntervalo(vezes, pronto, passagem)), Segundos(kVigia / 2))
        << vezes.size() << " pings in " << Segundos(passagem - pronto) << " s";
    EXPECT_TRUE(receptor.Vezes("STOPPING=1").empty());
    programa->Sinal(SIGTERM);
    EXPECT_EQ(programa->Aguardar(10), std::optional<int>(0)) << programa->Saida();
    EXPECT_EQ(receptor.Vezes("STOPPING=1").size(), 1u);
    EXPECT_LT(inicio, pronto);
}

// While a report's work goes on the watchdog is fed, however long it takes;
// a request that hangs (its own limit, 60 s, far above the watchdog's)
// feeds nothing, so systemd would end it.
TEST_F(SemJanela, VigiaAlimentadaEnquantoOTrabalhoAnda) {
    std::unique_ptr<teste::ServidorFtp> servidor;
    struct Caso {
        const char* nome;
        std::function<void()> preparar;
        const char* momento;  // the log line after which the work is under way
        bool alimentada;
    } casos[] = {
        {"envio lento",
         [&] {
             inst.banco.FecharConexao();  // a server started meanwhile would inherit the open file
             servidor = std::make_unique<teste::ServidorFtp>(teste::ServidorFtp::Opcoes{.limitarEnvio = 40000});
             fs::create_directories(servidor->Raiz() + "/relatorios");
             inst.banco.Executar(
                 "execute block as declare i integer = 1; begin while (i <= 6000) do begin insert into cad_produto "
                 "(id_produto, cd_produto, nm_produto, ds_unidade, vl_venda, vl_atacado, vl_minimo, st_venda) values "
                 "(:i, lpad(:i, 7, '0'), 'Produto de nome comprido para a planilha ' || :i, 'UN', 10.5, 9.5, 8.5, "
                 "'S'); i = i + 1; end end");
             Relatorio(1, "Produtos para Venda", servidor->Porta());
         },
         "gerando a planilha", true},
        {"servidor que para de ler no meio do envio",
         [&] {
             inst.banco.FecharConexao();
             servidor = std::make_unique<teste::ServidorFtp>(teste::ServidorFtp::Opcoes{.travar = "dados"});
             fs::create_directories(servidor->Raiz() + "/relatorios");
             Relatorio(1, "Produtos para Venda", servidor->Porta());
         },
         "gerando a planilha", false},
        {"consulta demorada", [&] { teste::InserirRelatorioLento(inst.banco, ftp.Porta()); }, "gerando a planilha",
         true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        inst.banco.Executar("delete from tab_relatorio;\ndelete from cad_produto");
        c.preparar();
        ReceptorAvisos receptor;
        auto programa = Iniciar(&receptor);
        ASSERT_TRUE(programa->EsperarTexto(c.momento, 60)) << programa->Saida();
        const auto de = Relogio::now() + kVigia;  // past the pings that progress before it still earns
        std::this_thread::sleep_for(kVigia * 3);
        const auto ate = Relogio::now();
        EXPECT_TRUE(programa->Vivo()) << programa->Saida();
        EXPECT_EQ(programa->Saida().find("enviado"), std::string::npos) << programa->Saida();  // still at work
        const Relogio::duration maior = MaiorIntervalo(receptor.Vezes("WATCHDOG=1"), de, ate);
        if (c.alimentada) EXPECT_LE(Segundos(maior), Segundos(kVigia / 2)) << programa->Saida();
        else EXPECT_GE(Segundos(maior), Segundos(ate - de) - 0.01) << programa->Saida();  // not one ping
        programa->Sinal(SIGTERM);
        EXPECT_EQ(programa->Aguardar(10), std::optional<int>(0)) << programa->Saida();
    }
}

}  // namespace
}  // namespace revorar
