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
#include "platform/instancia_unica.h"
#include "processo.h"
#include "processo_filho.h"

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
        xvfb_ = std::make_unique<ProcessoFilho>(
            "/usr/bin/Xvfb", std::vector<std::string>{},
            std::vector<std::string>{"-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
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

private:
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

    std::unique_ptr<ProcessoFilho> Monitor(const TelaVirtual& tela) {
        inst.banco.FecharConexao();  // the embedded engine holds the file for one process
        return tela.Iniciar(inst.Programa(), {"QT_QPA_PLATFORM=xcb", "ISC_USER=sysdba",
                                              "ISC_PASSWORD=", "XDG_RUNTIME_DIR=" + runtime.Caminho(),
                                              "XDG_STATE_HOME=" + estado.Caminho()});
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
             setenv("XDG_RUNTIME_DIR", runtime.Caminho().c_str(), 1);
             outraCopia = std::make_unique<InstanciaUnica>("velmora Revorar OZO");
             unsetenv("XDG_RUNTIME_DIR");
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
