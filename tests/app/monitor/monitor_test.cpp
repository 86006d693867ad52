// The Monitor without a window, on a QCoreApplication: the start-up steps
// in their order with a view that writes down what it is told, or with no
// view at all; the fatal and the general start-up failures; a pass that
// publishes to a real FTP server and remembers the report that failed; and
// the one line that sums a pass up for the service manager.
#include "app/monitor/monitor.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>
#include <filesystem>
#include <string>
#include <vector>

#include "app/ciclo/ciclo.h"
#include "app/ciclo/geradores_planilhas.h"
#include "app/monitor/resumo_passagem.h"
#include "app/monitor/vista.h"
#include "db/erro_banco.h"
#include "instalacao_teste.h"
#include "mensagens_gravadas.h"
#include "servidor_ftp.h"

namespace revorar {
namespace {

namespace fs = std::filesystem;

// Writes down every call, in order, with what the Monitor knew then.
class VistaGravada : public VistaMonitor {
public:
    // The list is held by reference and belongs to the fixture, so the view's calls and the
    // fixture's start-up callbacks land in one sequence. That is what lets a single comparison
    // check their order.
    explicit VistaGravada(std::vector<std::string>& passos) : passos_(passos) {}
    void ExibirVersao(const std::string& versao, const std::string& ativoDesde) override {
        // Only the prefix of the version text is checked, so a new version number does not break
        // the test. Any other text is recorded whole, which makes a failed comparison show it.
        passos_.push_back((versao.starts_with("Versão: ") ? "versao | " : "versao? " + versao + " | ") + ativoDesde);
    }
    void CriarGrade() override { passos_.push_back("grade criada"); }
    void SituacaoMonitor(Situacao s) override { passos_.push_back("situacao " + std::to_string(static_cast<int>(s))); }
    void MostrarPlanilha(const std::string& nome) override { passos_.push_back("planilha " + nome); }
    void MostrarObservacao(const std::string& texto) override { passos_.push_back("obs " + texto); }
    void MostrarGrade(const std::optional<std::vector<LinhaGrade>>& linhas) override {
        // An absent list gives "linhas nenhuma" and an empty one "linhas 0", so the two cases stay
        // distinct in the record.
        passos_.push_back("linhas " + (linhas ? std::to_string(linhas->size()) : std::string("nenhuma")));
    }
    void InformarResultado(const ResultadoRelatorio& r) override {
        passos_.push_back("resultado " + r.nome + (r.falhou ? " falhou" : " publicado"));
    }

private:
    std::vector<std::string>& passos_;
};

class MonitorSemJanela : public ::testing::Test {
protected:
    MonitorSemJanela() {
        dep.mensagens = &mensagens;
        dep.relogio = &relogio;
        dep.geradores = &geradores;
        dep.credenciais = Credenciais{"sysdba", ""};
        // The ini path comes back inside PastaUpdate as a marker, by which the update step below
        // can tell that it received this very environment.
        dep.prepararAmbiente = [this](const std::string& ini) {
            passos.push_back("preparar");
            AmbienteAtualizacao a;
            a.PastaUpdate = ini;
            return a;
        };
        // The recorded text grows with what holds at the call: " aberta" if the connection is
        // already open, " no ambiente" if the marker arrived. The step is recorded before the
        // throw, so a failing update still leaves its trace.
        dep.atualizarAplicativo = [this](const AmbienteAtualizacao& a, Conexao& c, Mensagens&) {
            passos.push_back(std::string("atualizar") + (c.Aberta() ? " aberta" : "") +
                             (a.PastaUpdate == inst.IniServidor() ? " no ambiente" : ""));
            if (falhaNaAtualizacao) throw ErroBanco("falha no banco", {});
        };
    }

    teste::InstalacaoTeste inst;
    teste::MensagensGravadas mensagens;
    // At 09:05:07 the reports inserted further down, due at 08:00:00 the same day, are already
    // late and so get published.
    teste::RelogioFixo relogio{DataHora::De(2024, 3, 21, 9, 5, 7)};
    GeradoresPlanilhas geradores;
    std::vector<std::string> passos;
    // Read through the captured fixture when the update runs, so a test may set it at any point
    // before Iniciar.
    bool falhaNaAtualizacao = false;
    Monitor::Dependencias dep;
};

TEST_F(MonitorSemJanela, InicioNaOrdemComOuSemVista) {
    {
        Monitor monitor(dep);
        VistaGravada vista(passos);
        monitor.DefinirVista(&vista);
        monitor.Iniciar();
        // The last two entries end in a space because the sheet name and the remark are shown
        // empty once start-up is done.
        EXPECT_EQ(passos, (std::vector<std::string>{"versao | Ativo desde: 21/03/2024 09:05:07", "preparar",
                                                    "atualizar aberta no ambiente", "grade criada", "situacao 1",
                                                    "planilha ", "obs "}));
        EXPECT_TRUE(monitor.Timer1()->isActive());
        // QTimer counts in milliseconds, so this is one tick a minute.
        EXPECT_EQ(monitor.Timer1()->interval(), 60000);
        EXPECT_NE(monitor.Ciclo(), nullptr);
        EXPECT_TRUE(mensagens.mostradas.empty());
        // The view was declared after the Monitor and is destroyed first; detaching it keeps the
        // Monitor from holding a dangling pointer during its own destruction.
        monitor.DefinirVista(nullptr);
    }
    passos.clear();
    Monitor semVista(dep);
    semVista.Iniciar();
    EXPECT_EQ(passos, (std::vector<std::string>{"preparar", "atualizar aberta no ambiente"}));
    EXPECT_TRUE(semVista.GradeCriada());
    EXPECT_TRUE(semVista.Timer1()->isActive());
}

TEST_F(MonitorSemJanela, FalhasDoInicioFataisEGerais) {
    {
        falhaNaAtualizacao = true;  // shown by the general error handling: the steps after it do not run
        Monitor monitor(dep);
        // The database error must not leave Iniciar: it ends up as one recorded message, whereas
        // the fatal case below throws FimDoPrograma.
        monitor.Iniciar();
        ASSERT_EQ(mensagens.mostradas.size(), 1u);
        EXPECT_EQ(mensagens.mostradas[0].texto, "falha no banco");
        EXPECT_EQ(mensagens.mostradas[0].titulo, "velmora Revorar OZO");
        EXPECT_NE(monitor.Ciclo(), nullptr);  // the pass's thread exists, the timer never ticks
        EXPECT_FALSE(monitor.GradeCriada());
        EXPECT_FALSE(monitor.Timer1()->isActive());
        monitor.PublicarAgora(3);
        monitor.AguardarTrabalho();
    }
    mensagens.mostradas.clear();
    // falhaNaAtualizacao is still true here, but the missing ini file ends the start-up first, so
    // its message is the only one.
    std::remove(inst.IniServidor().c_str());
    Monitor monitor(dep);
    EXPECT_THROW(monitor.Iniciar(), FimDoPrograma);
    ASSERT_EQ(mensagens.mostradas.size(), 1u);
    EXPECT_TRUE(mensagens.mostradas[0].texto.starts_with("Não foi encontrado o arquivo de inicialização"));
    EXPECT_EQ(mensagens.mostradas[0].titulo, "Aviso do Sistema");
    EXPECT_EQ(monitor.Ciclo(), nullptr);
    EXPECT_FALSE(monitor.Timer1()->isActive());
    monitor.PublicarAgora(3);  // the start-up was cut short: nothing to publish with
    ASSERT_EQ(mensagens.mostradas.size(), 2u);
    EXPECT_EQ(mensagens.mostradas[1].texto, "Nenhuma planilha selecionada");
}

TEST_F(MonitorSemJanela, PassagemPublicaELembraOQueFalhou) {
    // Only "relatorios" is created on the server. Report 11 points to "nao_existe", and that
    // missing folder is what makes it fail while report 10 succeeds.
    teste::ServidorFtp ftp;
    fs::create_directories(ftp.Raiz() + "/relatorios");
    fs::create_directories(inst.pasta / "Sistema/Excel");
    auto relatorio = [&](int id, const char* nome, const char* pasta) {
        return "insert into tab_relatorio (id_relatorio, nm_relatorio, st_ativo, id_tp_relatorio, ho_publicacao, "
               "ds_pasta_ftp, ds_servidor_ftp, no_porta_ftp, ds_usuario_ftp, ds_senha_ftp, dh_proxima_public) "
               "values (" +
               std::to_string(id) + ", '" + nome + "', 'S', 2, '08:00', '" + pasta + "', '127.0.0.1', " +
               std::to_string(ftp.Porta()) + ", '" + ftp.Config().usuario + "', '" + ftp.Config().senha +
               "', '2024-03-21 08:00:00');\n";
    };
    // Each statement ends in a semicolon, so both can go in one call.
    inst.banco.Executar(relatorio(10, "Produtos A", "relatorios") + relatorio(11, "Produtos B", "nao_existe"));
    Monitor monitor(dep);
    monitor.Iniciar();
    // Called directly so that the test need not wait a minute for the tick.
    monitor.Timer1Timer();
    // The pass runs on its own thread; its files and failures may be read only after this wait.
    monitor.AguardarTrabalho();
    EXPECT_TRUE(fs::exists(ftp.Raiz() + "/relatorios/Produtos A.xls"));
    EXPECT_EQ(monitor.Falhas().De(10), nullptr);
    ASSERT_NE(monitor.Falhas().De(11), nullptr);
    EXPECT_EQ(monitor.Falhas().Nomes({10, 11}), std::vector<std::string>{"Produtos B"});
    // The count covers the whole pass, both reports together.
    EXPECT_EQ(relogio.esperas, (std::vector<int>{3000, 3000, 3000}));
    // A failed publication is remembered in Falhas and shows no message.
    EXPECT_TRUE(mensagens.mostradas.empty());
}

TEST(ResumoPassagem, EmDiaEComFalha) {
    // ativos includes the reports that failed: with 4 active and 1 failure, 3 are up to date.
    struct Caso {
        size_t ativos;
        std::vector<std::string> falhas;
        std::string resumo;
    } casos[] = {
        {0, {}, "nenhum relatório ativo"},
        {1, {}, "1 relatório em dia"},
        {4, {"Vendas por Produto"}, "3 relatórios em dia, 1 com falha: Vendas por Produto"},
        {2, {"A", "B"}, "0 relatórios em dia, 2 com falha: A, B"},
        {6, {"A", "B", "C", "D", "E"}, "1 relatório em dia, 5 com falha: A, B, C e mais 2"},
        {1, {"Linha\num"}, "0 relatórios em dia, 1 com falha: Linha um"},
    };
    // With 6 active and 5 failures, 6 - 5 leaves 1 up to date, in the singular; three names are
    // listed and the other two become "e mais 2". Zero takes the plural, and a line break in a
    // name turns into a space to keep the summary on one line.
    for (const Caso& c : casos) EXPECT_EQ(ResumoPassagem(c.ativos, c.falhas), c.resumo);
}

}  // namespace
}  // namespace revorar

int main(int argc, char** argv) {
    // Created before any test runs and alive until the last one ends, since the Monitor's QTimer
    // needs an application object.
    QCoreApplication app(argc, argv);  // no widgets, no platform
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
