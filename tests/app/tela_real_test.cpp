// What only a real display shows, on Xvfb with a small window manager:
// captions as the window manager reads them (Qt's application display name
// would be appended to them there), and the notification area. Openbox has
// none; trayer brings one while the monitor runs.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "historico/historico.h"
#include "instalacao_teste.h"
#include "ouvinte_mudo.h"
#include "platform/instancia_unica.h"
#include "processo.h"
#include "processo_filho.h"
#include "servidor_ftp.h"

namespace revorar {
namespace {

namespace fs = std::filesystem;
using teste::ProcessoFilho;

std::vector<std::string> Linhas(const std::string& texto) {
    std::vector<std::string> r;
    std::istringstream in(texto);
    for (std::string l; std::getline(in, l);)
        if (!l.empty()) r.push_back(l);
    return r;
}

bool Esperar(const std::function<bool()>& condicao, double segundos) {
    const auto fim = std::chrono::steady_clock::now() + std::chrono::duration<double>(segundos);
    while (!condicao()) {
        if (std::chrono::steady_clock::now() >= fim) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return true;
}

// Synthetic input can be lost while a window is still being mapped or laid
// out under load; a user would simply click again, so the test does too.
bool RepetirAte(const std::function<void()>& acao, const std::function<bool()>& condicao, int vezes = 3,
                double segundos = 5) {
    for (int i = 0; i < vezes; ++i) {
        acao();
        if (Esperar(condicao, segundos)) return true;
    }
    return false;
}

// An X server of its own (Xvfb picks a free display) with a window manager.
class TelaVirtual {
public:
    explicit TelaVirtual(const std::string& gerenciador) {
        // -fbdir: the screen is also a window dump in that folder, what Capturar reads.
        xvfb_ =
            std::make_unique<ProcessoFilho>("/usr/bin/Xvfb", std::vector<std::string>{},
                                            std::vector<std::string>{"-displayfd", "1", "-screen", "0", "1024x768x24",
                                                                     "-nolisten", "tcp", "-fbdir", quadro_.Caminho()});
        const std::regex numero(R"((^|\n)(\d+)\n)");
        std::smatch m;
        Esperar(
            [&] {
                const std::string s = xvfb_->Saida();
                return std::regex_search(s, m, numero) && (tela_ = ":" + m[2].str(), true);
            },
            20);
        if (tela_.empty()) return;
        gerenciador_ = std::make_unique<ProcessoFilho>(gerenciador, std::vector<std::string>{"DISPLAY=" + tela_});
        Esperar([&] { return X("xprop -root _NET_SUPPORTING_WM_CHECK").texto.find("window id") != std::string::npos; },
                20);
    }

    const std::string& Tela() const { return tela_; }
    teste::Saida X(const std::string& comando) const { return teste::Rodar("DISPLAY=" + tela_ + " " + comando); }
    std::unique_ptr<ProcessoFilho> Iniciar(const std::string& programa, std::vector<std::string> ambiente = {},
                                           std::vector<std::string> argumentos = {}) const {
        ambiente.push_back("DISPLAY=" + tela_);
        return std::make_unique<ProcessoFilho>(programa, ambiente, argumentos);
    }
    // The mapped windows of a process, by id, with their titles.
    std::vector<std::pair<std::string, std::string>> Janelas(pid_t pid) const {
        std::vector<std::pair<std::string, std::string>> r;
        for (const std::string& id : Linhas(X("xdotool search --onlyvisible --pid " + std::to_string(pid)).texto)) {
            if (id.find_first_not_of("0123456789") != std::string::npos) continue;  // xdotool's own complaints
            std::string titulo = X("xdotool getwindowname " + id).texto;
            while (!titulo.empty() && titulo.back() == '\n') titulo.pop_back();
            r.emplace_back(id, titulo);
        }
        return r;
    }
    // The id of the process's mapped window titled exactly `titulo` ("" when none within the time).
    std::string JanelaTitulada(pid_t pid, const std::string& titulo, double segundos = 20) const {
        std::string id;
        Esperar(
            [&] {
                for (const auto& [j, t] : Janelas(pid))
                    if (t == titulo) return id = j, true;
                return false;
            },
            segundos);
        return id;
    }
    // The monitor's icon: a window of its class inside trayer's panel.
    std::string IconeNaBandeja() const {
        const std::vector<std::string> linhas = Linhas(X("xwininfo -tree -root").texto);
        for (size_t i = 0; i < linhas.size(); ++i) {
            if (linhas[i].find("(\"panel\" \"trayer\")") == std::string::npos) continue;
            const size_t recuo = linhas[i].find_first_not_of(' ');
            for (size_t j = i + 1; j < linhas.size() && linhas[j].find_first_not_of(' ') > recuo; ++j)
                if (linhas[j].find("(\"velmoraRevorarOZO\" \"velmoraRevorarOZO\")") != std::string::npos) {
                    std::istringstream in(linhas[j]);
                    std::string id;
                    in >> id;
                    return id;
                }
        }
        return {};
    }
    std::string EstadoWm(const std::string& janela) const { return X("xprop -id " + janela + " WM_STATE").texto; }
    // The screen as it is now, as a PNG file `nome` in the test's folder
    // (copied into $REVORAR_CAPTURAS too, when set, for a person to look at).
    std::string Capturar(const std::string& nome) const {
        const std::string png = quadro_ / nome;
        const teste::Saida s = teste::Rodar(std::string(REVORAR_PYTHON " " REVORAR_CAPTURA_TELA " '") +
                                            (quadro_ / "Xvfb_screen0") + "' '" + png + "' 2>&1");
        EXPECT_EQ(s.status, 0) << s.texto;
        if (const char* pasta = std::getenv("REVORAR_CAPTURAS"); pasta && *pasta)
            fs::copy_file(png, fs::path(pasta) / nome, fs::copy_options::overwrite_existing);
        return png;
    }

private:
    teste::PastaTemporaria quadro_;
    std::unique_ptr<ProcessoFilho> xvfb_;
    std::string tela_;
    std::unique_ptr<ProcessoFilho> gerenciador_;
};

class TelaReal : public ::testing::Test {
protected:
    TelaReal() {
        fs::copy_file(REVORAR_PROGRAMA, inst.Programa(), fs::copy_options::overwrite_existing);
        fs::permissions(inst.Programa(), fs::perms::owner_all);
        teste::EscreverArquivo(inst.pasta / "Sistema/DebugarRastel.tmp", "");  // no update step
        fs::permissions(runtime.Caminho(), fs::perms::owner_all);
    }

    std::unique_ptr<ProcessoFilho> Monitor(const TelaVirtual& tela, std::vector<std::string> ambiente = {}) {
        inst.banco.FecharConexao();  // the embedded engine holds the file for one process
        for (const char* v : {"QT_QPA_PLATFORM=xcb", "ISC_USER=sysdba", "ISC_PASSWORD="}) ambiente.push_back(v);
        ambiente.push_back("XDG_RUNTIME_DIR=" + runtime.Caminho());
        ambiente.push_back("XDG_STATE_HOME=" + estado.Caminho());
        return tela.Iniciar(inst.Programa(), ambiente);
    }

    teste::InstalacaoTeste inst;
    teste::PastaTemporaria runtime, estado;
};

TEST_F(TelaReal, TitulosDasJanelasComoOGerenciadorOsLe) {
    TelaVirtual tela("/usr/bin/openbox");
    ASSERT_FALSE(tela.Tela().empty()) << "Xvfb did not start";
    std::unique_ptr<InstanciaUnica> outraCopia;
    struct Caso {
        const char* nome;
        std::function<void()> preparar;
        std::string titulo;
        int status;  // after OK
    } casos[] = {
        {"segunda cópia",
         [&] {
             const std::string antes = std::getenv("XDG_RUNTIME_DIR") ? std::getenv("XDG_RUNTIME_DIR") : "";
             setenv("XDG_RUNTIME_DIR", runtime.Caminho().c_str(), 1);
             outraCopia = std::make_unique<InstanciaUnica>("velmora Revorar OZO");
             setenv("XDG_RUNTIME_DIR", antes.c_str(), 1);
         },
         "Aviso do sistema", 0},
        {"banco inalcançável",
         [&] {
             outraCopia.reset();
             teste::EscreverArquivo(inst.IniServidor(), "[Database]\r\npath=/nao/existe/\r\nname=erp.fdb\r\n");
         },
         "Aviso do Sistema", 1},
        {"sem ini do servidor", [&] { fs::remove(inst.IniServidor()); }, "Aviso do Sistema", 1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        c.preparar();
        auto programa = Monitor(tela);
        const std::string caixa = tela.JanelaTitulada(programa->Pid(), c.titulo);
        std::string vistas;
        for (const auto& [id, t] : tela.Janelas(programa->Pid())) vistas += "'" + t + "' ";
        ASSERT_FALSE(caixa.empty()) << "titles seen: " << vistas << "\n"
                                    << programa->Saida() << tela.X("xwininfo -root -tree").texto;
        EXPECT_EQ(tela.X("xprop -id " + caixa + " _NET_WM_NAME").texto,
                  "_NET_WM_NAME(UTF8_STRING) = \"" + c.titulo + "\"\n");
        // A real key press (XTEST) on the focused box; xdotool's "key --window" sends a
        // synthetic event that does not reliably reach it.
        tela.X("xdotool windowactivate --sync " + caixa + " key Return");
        const std::optional<int> status = programa->Aguardar(20);
        ASSERT_TRUE(status.has_value()) << programa->Saida();
        EXPECT_EQ(*status, c.status) << programa->Saida();
    }

    // Started normally: the panel, titled as the application.
    teste::EscreverArquivo(inst.IniServidor(),
                           "[Database]\r\nServidor=\r\npath=" + fs::path(inst.banco.Arquivo()).parent_path().string() +
                               "/\r\nname=erp.fdb\r\n");
    auto programa = Monitor(tela);
    EXPECT_FALSE(tela.JanelaTitulada(programa->Pid(), "velmora Revorar OZO").empty()) << programa->Saida();
    programa->Sinal(SIGTERM);
    EXPECT_TRUE(programa->Aguardar(10).has_value());
}

// No notification area: "Minimizar" leaves the panel on the taskbar
// (iconic), not hidden for good. A tray that starts later gets the icon, and
// from then on "Minimizar" hides the panel and a double click on the icon
// brings it back, not minimised.
TEST_F(TelaReal, SemAreaDeNotificacaoMinimizaEComElaEsconde) {
    TelaVirtual tela("/usr/bin/openbox");
    ASSERT_FALSE(tela.Tela().empty()) << "Xvfb did not start";
    auto programa = Monitor(tela);
    const pid_t pid = programa->Pid();
    std::string painel = tela.JanelaTitulada(pid, "velmora Revorar OZO");
    ASSERT_FALSE(painel.empty()) << programa->Saida();
    const std::string minimizar = " 572 348 click 1";  // the middle of "Minimizar"

    EXPECT_TRUE(RepetirAte([&] { tela.X("xdotool mousemove --window " + painel + minimizar); },
                           [&] { return tela.EstadoWm(painel).find("Iconic") != std::string::npos; }))
        << tela.EstadoWm(painel);
    tela.X("xdotool windowactivate --sync " + painel);
    ASSERT_TRUE(Esperar([&] { return tela.EstadoWm(painel).find("Normal") != std::string::npos; }, 10));

    auto bandeja = tela.Iniciar("/usr/bin/trayer", {},
                                {"--edge", "top", "--align", "right", "--widthtype", "request", "--height", "24"});
    std::string icone;
    ASSERT_TRUE(Esperar([&] { return !(icone = tela.IconeNaBandeja()).empty(); }, 20))
        << tela.X("xwininfo -tree -root").texto;

    EXPECT_TRUE(RepetirAte([&] { tela.X("xdotool mousemove --window " + painel + minimizar); },
                           [&] { return tela.JanelaTitulada(pid, "velmora Revorar OZO", 0).empty(); }))
        << "still mapped after Minimizar with a notification area";
    ASSERT_TRUE(
        RepetirAte([&] { tela.X("xdotool mousemove --window " + icone + " 10 10 click --repeat 2 --delay 80 1"); },
                   [&] { return !(painel = tela.JanelaTitulada(pid, "velmora Revorar OZO", 0)).empty(); }))
        << "the double click did not bring the panel back";
    EXPECT_TRUE(Esperar([&] { return tela.EstadoWm(painel).find("Normal") != std::string::npos; }, 10))
        << tela.EstadoWm(painel);
    programa->Sinal(SIGTERM);
    EXPECT_TRUE(programa->Aguardar(10).has_value());
}

// The lines of a stop that did not end by itself.
bool Forcado(const std::string& saida) {
    return saida.find("não terminou a tempo") != std::string::npos ||
           saida.find("Segundo sinal de encerramento") != std::string::npos;
}

// A second copy's warning waits for OK; the end of the session ends it all
// the same, box and all.
TEST_F(TelaReal, SegundaCopiaComACaixaAbertaTerminaComUmSinal) {
    TelaVirtual tela("/usr/bin/openbox");
    ASSERT_FALSE(tela.Tela().empty()) << "Xvfb did not start";
    setenv("XDG_RUNTIME_DIR", runtime.Caminho().c_str(), 1);
    InstanciaUnica outraCopia("velmora Revorar OZO");
    unsetenv("XDG_RUNTIME_DIR");
    auto programa = Monitor(tela);
    ASSERT_FALSE(tela.JanelaTitulada(programa->Pid(), "Aviso do sistema").empty()) << programa->Saida();
    programa->Sinal(SIGTERM);
    const std::optional<int> status = programa->Aguardar(3);
    ASSERT_TRUE(status.has_value()) << "the box held it\n" << programa->Saida();
    EXPECT_EQ(*status, 0);
    EXPECT_FALSE(Forcado(programa->Saida())) << programa->Saida();
}

// With the tray (trayer, on X11) and a session bus, as on a desktop, a stop
// in the middle of an upload ends within 2 s by itself, every time (the
// tray icon's own window once kept the message loop running until the
// forced end).
TEST_F(TelaReal, ParadaComBandejaEBarramentoTerminaLogoSemForcar) {
    TelaVirtual tela("/usr/bin/openbox");
    ASSERT_FALSE(tela.Tela().empty()) << "Xvfb did not start";
    auto barramento = std::make_unique<ProcessoFilho>(
        "/usr/bin/dbus-daemon", std::vector<std::string>{},
        std::vector<std::string>{"--session", "--nofork", "--nopidfile", "--print-address=1"});
    std::string endereco;
    ASSERT_TRUE(Esperar(
        [&] {
            const std::vector<std::string> linhas = Linhas(barramento->Saida());
            for (const std::string& l : linhas)
                if (l.starts_with("unix:")) endereco = l;
            return !endereco.empty();
        },
        10))
        << barramento->Saida();
    auto bandeja = tela.Iniciar("/usr/bin/trayer", {},
                                {"--edge", "top", "--align", "right", "--widthtype", "request", "--height", "24"});
    teste::OuvinteMudo mudo;  // an FTP server that never answers: the upload waits for the cancel
    inst.banco.Executar(
        "insert into tab_relatorio (id_relatorio, nm_relatorio, st_ativo, id_tp_relatorio, ho_publicacao, "
        "ds_pasta_ftp, ds_servidor_ftp, no_porta_ftp, ds_usuario_ftp, ds_senha_ftp, dh_proxima_public) values "
        "(1, 'Produtos para Venda', 'S', 2, '08:00', 'relatorios', '127.0.0.1', " +
        std::to_string(mudo.Porta()) + ", 'u', 's', '2024-01-01 00:00:00')");
    for (int vez = 0; vez < 3; ++vez) {
        SCOPED_TRACE(vez);
        const int antes = mudo.Aceitas();
        auto programa = Monitor(tela, {"REVORAR_INTERVALO_MS=200", "DBUS_SESSION_BUS_ADDRESS=" + endereco});
        ASSERT_TRUE(Esperar([&] { return !tela.IconeNaBandeja().empty(); }, 20)) << programa->Saida();
        ASSERT_TRUE(Esperar([&] { return mudo.Aceitas() > antes; }, 30)) << programa->Saida();
        programa->Sinal(SIGTERM);
        const std::optional<int> status = programa->Aguardar(2);
        ASSERT_TRUE(status.has_value()) << "still running 2 s after the signal\n" << programa->Saida();
        EXPECT_EQ(*status, 0);
        EXPECT_FALSE(Forcado(programa->Saida())) << programa->Saida();
    }
}

// A user picks the third report and, after a pass has laid the grid out
// again around a failing report, presses "Publicar Agora": the report built
// is the one picked. The tray's tip names the failing report. Both are
// captured as the screen shows them.
TEST_F(TelaReal, PublicarAgoraPublicaORelatorioEscolhido) {
    teste::ServidorFtp ftp;
    const auto relatorio = [&](int id, const std::string& nome, bool comFtp, const std::string& proxima) {
        return "insert into tab_relatorio (id_relatorio, nm_relatorio, st_ativo, id_tp_relatorio, ho_publicacao, "
               "ds_pasta_ftp, ds_servidor_ftp, no_porta_ftp, ds_usuario_ftp, ds_senha_ftp, dh_proxima_public) "
               "values (" +
               std::to_string(id) + ", '" + nome + "', 'S', 2, '08:00', " + (comFtp ? "'/'" : "null") +
               ", '127.0.0.1', " + std::to_string(ftp.Porta()) + ", '" + ftp.Config().usuario + "', '" +
               ftp.Config().senha + "', '" + proxima + "');\n";
    };
    // Row 1 fails at every pass (no FTP folder); rows 2 and 3 are due next year.
    inst.banco.Executar("delete from tab_relatorio;\n" + relatorio(11, "Estoque sem pasta FTP", false, "2020-01-01") +
                        relatorio(12, "Lista de preços", true, "2099-01-01") +
                        relatorio(13, "Produtos para Venda", true, "2099-01-01"));
    // Closed before anything is started: a child would inherit the engine's
    // descriptor of the file, and with it the lock.
    inst.banco.FecharConexao();
    TelaVirtual tela("/usr/bin/openbox");
    ASSERT_FALSE(tela.Tela().empty()) << "Xvfb did not start";
    auto bandeja = tela.Iniciar("/usr/bin/trayer", {},
                                {"--edge", "top", "--align", "right", "--widthtype", "request", "--height", "24"});
    auto programa = Monitor(tela, {"REVORAR_INTERVALO_MS=1000", "LC_TIME=pt_BR.UTF-8"});
    const std::string painel = tela.JanelaTitulada(programa->Pid(), "velmora Revorar OZO");
    ASSERT_FALSE(painel.empty()) << programa->Saida();

    // The grid starts at (18, 24); its rows are 18 pixels high under a title
    // row of about 20: y = 92 is inside row 3 whatever the font gives the titles.
    const std::string falha = "Relatório 'Estoque sem pasta FTP': Faltou informar os parâmetros para FTP";
    ASSERT_TRUE(programa->EsperarTexto(falha, 30)) << programa->Saida();
    tela.X("xdotool mousemove --window " + painel + " 180 92 click 1");
    // A second pass has begun: the first one laid the grid out again at its end.
    const auto falhas = [&] {
        const std::string s = programa->Saida();
        int n = 0;
        for (size_t i = s.find(falha); i != std::string::npos; i = s.find(falha, i + 1)) ++n;
        return n;
    };
    const int antes = falhas();
    ASSERT_TRUE(Esperar([&] { return falhas() > antes; }, 40)) << programa->Saida();
    tela.Capturar("selecao_apos_passagem.png");

    std::string icone;
    if (Esperar([&] { return !(icone = tela.IconeNaBandeja()).empty(); }, 20)) {
        tela.X("xdotool mousemove --window " + icone + " 8 8 sleep 0.3 mousemove --window " + icone + " 10 10");
        std::this_thread::sleep_for(std::chrono::milliseconds(2500));  // the tip shows after a while
        tela.Capturar("dica_da_bandeja.png");
    }

    const std::string escolhido = "Relatório 'Produtos para Venda': gerando a planilha";
    EXPECT_TRUE(RepetirAte([&] { tela.X("xdotool mousemove --window " + painel + " 403 348 click 1"); },
                           [&] { return programa->Saida().find(escolhido) != std::string::npos; }, 3, 20))
        << programa->Saida();
    EXPECT_TRUE(Esperar([&] { return fs::exists(ftp.Raiz() + "/Produtos para Venda.xls"); }, 30)) << programa->Saida();
    EXPECT_EQ(programa->Saida().find("Relatório 'Lista de preços': gerando a planilha"), std::string::npos)
        << programa->Saida();
    tela.Capturar("depois_de_publicar.png");
    programa->Sinal(SIGTERM);
    EXPECT_TRUE(programa->Aguardar(10).has_value());
}

// "Histórico" from a double click on a report's row: a window of its own
// listing the attempts the history holds, newest first. The screenshot
// (kept where REVORAR_CAPTURAS names a folder) is for a person to look at.
TEST_F(TelaReal, HistoricoDeUmRelatorioPeloDuploCliqueNaLinha) {
    TelaVirtual tela("/usr/bin/openbox");
    ASSERT_FALSE(tela.Tela().empty()) << "Xvfb did not start";
    // Not due: the monitor adds nothing while the list is looked at.
    inst.banco.Executar(
        "insert into tab_relatorio (id_relatorio, nm_relatorio, st_ativo, id_tp_relatorio, qt_meses_publicacao, "
        "ho_publicacao, ds_pasta_ftp, ds_servidor_ftp, no_porta_ftp, ds_usuario_ftp, ds_senha_ftp, "
        "dh_ultima_public, dh_proxima_public) values (7, 'Vendas Mensais', 'S', 2, 1, '08:00', 'relatorios', "
        "'ftp.exemplo.com.br', 21, 'u', 's', '2026-12-18 08:00:41', '2030-01-01 08:00:00')");
    {
        BancoHistorico banco(estado / "velmora/historico.sqlite3", BancoHistorico::Modo::Escrita);
        Historico h(banco);
        struct Linha {
            int dia, hora, minuto;
            int duracaoS;
            Desfecho desfecho;
            int64_t bytes;
            const char* etapa;
            const char* nota;
        } linhas[] = {
            {16, 8, 0, 38, Desfecho::Publicado, 45056, "", ""},
            {17, 8, 0, 31, Desfecho::FalhaEnvio, 44544, "envio",
             "O servidor FTP ftp.exemplo.com.br:21 recusou o usuário ou a senha. A planilha não foi enviada."},
            {17, 8, 1, 30, Desfecho::FalhaEnvio, 44544, "envio",
             "O servidor FTP ftp.exemplo.com.br:21 recusou o usuário ou a senha. A planilha não foi enviada."},
            {17, 8, 2, 2, Desfecho::Interrompido, -1, "geração", "interrompido pelo encerramento do programa"},
            {17, 8, 5, 12, Desfecho::FalhaGeracao, -1, "geração", "Dynamic SQL Error -SQL error code = -104"},
            {18, 8, 0, 41, Desfecho::Publicado, 1258291, "", ""},
        };
        for (const Linha& l : linhas) {
            Tentativa t;
            t.idRelatorio = 7;
            t.nome = "Vendas Mensais";
            t.inicio = DataHora::De(2026, 12, l.dia, l.hora, l.minuto);
            t.fim = DataHora::DeTicks(t.inicio.Ticks() + l.duracaoS * DataHora::kTicksPorSegundo);
            t.desfecho = l.desfecho;
            t.bytes = l.bytes;
            t.etapa = l.etapa;
            t.nota = l.nota;
            t.protocolo = "FTP";
            t.servidor = "ftp.exemplo.com.br:21";
            h.Gravar(t);
        }
    }
    std::this_thread::sleep_for(std::chrono::seconds(1));  // the embedded engine lets go of the file
    auto programa = Monitor(tela);
    const pid_t pid = programa->Pid();
    const std::string painel = tela.JanelaTitulada(pid, "velmora Revorar OZO");
    ASSERT_FALSE(painel.empty()) << programa->Saida();
    std::string historico;
    ASSERT_TRUE(
        RepetirAte([&] { tela.X("xdotool mousemove --window " + painel + " 120 53 click --repeat 2 --delay 80 1"); },
                   [&] { return !(historico = tela.JanelaTitulada(pid, "Histórico - Vendas Mensais", 0)).empty(); }))
        << "no history window after a double click on the row\n"
        << programa->Saida();
    std::this_thread::sleep_for(std::chrono::milliseconds(800));  // painted
    const std::string captura = estado / "historico.png";
    ASSERT_EQ(tela.X("xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng > '" + captura + "'").status, 0);
    EXPECT_GT(fs::file_size(captura), 1000u);
    if (const char* pasta = std::getenv("REVORAR_CAPTURAS"))
        fs::copy_file(captura, std::string(pasta) + "/historico.png", fs::copy_options::overwrite_existing);
    programa->Sinal(SIGTERM);
    EXPECT_TRUE(programa->Aguardar(10).has_value());
}

}  // namespace
}  // namespace revorar
