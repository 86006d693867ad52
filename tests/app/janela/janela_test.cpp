#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTableWidget>
#include <QTextDocumentFragment>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <thread>

#include "app/ciclo/geradores_planilhas.h"
#include "app/janela/aplicacao.h"
#include "app/janela/bandeja.h"
#include "app/janela/bandeja_dbus_posix.h"
#include "app/janela/dialogo_teste_destino.h"
#include "app/janela/indicador_linhas.h"
#include "app/janela/tfrm_principal.h"
#include "db/chamada_em_curso.h"
#include "db/erro_banco.h"
#include "historico/historico.h"
#include "instalacao_teste.h"
#include "mensagens_gravadas.h"
#include "platform/instancia_unica.h"
#include "processo.h"
#include "processo_filho.h"
#include "servidor_ftp.h"

namespace revorar {
namespace {

using teste::InstalacaoTeste;
using teste::MensagensGravadas;
using teste::RelogioFixo;

// Looks at the condition before the time, so one that already holds succeeds even with a limit of
// zero; false means the time ran out. The condition runs on the calling thread, which lets it
// process Qt events while waiting. The steady clock keeps the limit right if the system time is
// changed.
bool Esperar(const std::function<bool()>& condicao, double segundos) {
    const auto fim = std::chrono::steady_clock::now() + std::chrono::duration<double>(segundos);
    while (!condicao()) {
        if (std::chrono::steady_clock::now() >= fim) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

// Holds what a window needs to start: the database, the recorders and the Monitor's dependencies.
// The constructor starts nothing; a test calls Criar when its data and settings are ready.
class Janela : public ::testing::Test {
protected:
    Janela() {
        // Against the fixed clock, 21/03/2024 09:05:07, report 7 is not due until the next day,
        // report 3 has no dates at all and report 5 is inactive.
        inst.banco.Executar(
            "insert into tab_relatorio (id_relatorio, nm_relatorio, st_ativo, dh_ultima_public, dh_proxima_public) "
            "values (7, 'Vendas', 'S', '2024-03-21 08:03:09', '2024-03-22 08:00:00');\n"
            "insert into tab_relatorio (id_relatorio, nm_relatorio, st_ativo) values (3, 'Produtos para Venda', 'S');\n"
            "insert into tab_relatorio (id_relatorio, nm_relatorio, st_ativo) values (5, 'Antigo', 'N');\n");
        dep.mensagens = &mensagens;
        dep.relogio = &relogio;
        dep.geradores = &geradores;
        dep.credenciais = Credenciais{"sysdba", ""};
        // The ini path is put into the returned environment, so the note left by the update step
        // shows whether it was given this result or some other.
        dep.prepararAmbiente = [this](const std::string& ini) {
            passos.push_back("preparar " + ini);
            AmbienteAtualizacao a;
            a.PastaUpdate = "Update de " + ini;  // the update step must get this very environment
            return a;
        };
        // The note records the state at the moment of the call: connection open, grid made, timer
        // running. A start in the right order leaves only " aberta" in it. `frm` is tested first
        // because it is null until the window has been built.
        dep.atualizarAplicativo = [this](const AmbienteAtualizacao& a, Conexao& c, Mensagens&) {
            passos.push_back(std::string("atualizar") + (c.Aberta() ? " aberta" : "") +
                             (frm && frm->GradeCriada() ? " com grade" : "") +
                             (frm && frm->Timer1()->isActive() ? " com timer" : "") + " em " + a.PastaUpdate);
            // Thrown after the note is stored, so the step still shows in `passos`.
            if (falhaNaAtualizacao) throw ErroBanco("falha no banco", {});
        };
    }

    // Each call replaces both objects, so references from an earlier call are dead. Changes to
    // `dep` belong before it, as the Monitor is built from it here.
    TfrmPrincipal& Criar() {
        frm.reset();  // the view goes before the Monitor it shows
        monitor = std::make_unique<Monitor>(dep);
        frm = std::make_unique<TfrmPrincipal>(*monitor);
        return *frm;
    }
    template <typename T>
    T* Controle(const char* nome) {
        // Finds a control by its object name and gives null if there is none with that name and
        // type. Renaming a control in the window breaks the tests that look it up.
        return frm->findChild<T*>(nome);
    }
    QStandardItemModel* Grade() {
        // Null while the view has no model, since qobject_cast passes null through; that is how a
        // window without its grid is recognised.
        return qobject_cast<QStandardItemModel*>(Controle<QTableView>("DBGridProcessos")->model());
    }
    // Whether the row indicator of `linha` shows the warning sign's yellow, as drawn.
    bool PixelsDaMarca(int linha) {
        // Draws the vertical header into an image and searches the band of that row for one pixel
        // that is strong in red and green and weak in blue: (255, 200, 0) counts, a grey such as
        // (240, 240, 240) does not. The band is clamped to the image because a row scrolled out of
        // view can start above it or end below it.
        auto* grade = Controle<QTableView>("DBGridProcessos");
        QHeaderView* indicador = grade->verticalHeader();
        const QImage imagem = indicador->grab().toImage();
        const int topo = indicador->sectionViewportPosition(linha), altura = indicador->sectionSize(linha);
        for (int y = std::max(0, topo); y < std::min(imagem.height(), topo + altura); ++y)
            for (int x = 0; x < imagem.width(); ++x) {
                const QColor c = imagem.pixelColor(x, y);
                if (c.red() > 200 && c.green() > 150 && c.blue() < 80) return true;
            }
        return false;
    }

    InstalacaoTeste inst;
    MensagensGravadas mensagens;
    // Times that come from this clock, such as "Ativo desde" and the moment of a failure, can be
    // compared as exact text.
    RelogioFixo relogio{DataHora::De(2024, 3, 21, 9, 5, 7)};
    GeradoresPlanilhas geradores;
    // The start-up steps in the order they ran, written by the two functions set in the
    // constructor.
    std::vector<std::string> passos;
    bool falhaNaAtualizacao = false;
    // The Monitor is given pointers to the members above, and the window refers to the Monitor.
    // Members are destroyed in reverse order, so the window goes first, then the Monitor, then
    // what they use; keep these declarations last and in this order.
    Monitor::Dependencias dep;
    std::unique_ptr<Monitor> monitor;
    std::unique_ptr<TfrmPrincipal> frm;
};

TEST_F(Janela, InicioNormalNaOrdemEEmMonitoramento) {
    TfrmPrincipal& f = Criar();
    f.FormCreate();
    EXPECT_TRUE(mensagens.mostradas.empty());
    // Comparing the whole list fixes the order of the steps, and the missing " com grade" and "
    // com timer" show that grid and timer come only after the update.
    EXPECT_EQ(passos, (std::vector<std::string>{"preparar " + inst.IniServidor(),
                                                "atualizar aberta em Update de " + inst.IniServidor()}));
    EXPECT_TRUE(f.GradeCriada());
    EXPECT_TRUE(f.Timer1()->isActive());
    // The interval is in milliseconds: one pass a minute.
    EXPECT_EQ(f.Timer1()->interval(), 60000);
    EXPECT_EQ(Controle<QLabel>("lblSituacao")->text(), "MONITORANDO");
    EXPECT_EQ(Controle<QLabel>("lblPlanilhaProcessamento")->text(), "");
    EXPECT_EQ(Controle<QLabel>("lblObservacoes")->text(), "");
    EXPECT_EQ(Controle<QLabel>("lblAtivo")->text(), "Ativo desde: 21/03/2024 09:05:07");
    ASSERT_NE(f.BandejaIcone(), nullptr);  // step 1 ran
}

// A start that cannot go on shows exactly one message and leaves FormCreate by the FimDoPrograma
// exception. The empty `passos` shows that not even the environment for the update was prepared.
TEST_F(Janela, FalhasFataisTerminamAntesDaAtualizacaoGradeETimer) {
    struct Caso {
        const char* nome;
        std::function<void()> preparar;
        std::string mensagem;
    } casos[] = {
        {"sem ini do servidor", [&] { std::remove(inst.IniServidor().c_str()); },
         "Não foi encontrado o arquivo de inicialização"},
        {"banco inalcançável",
         [&] { teste::EscreverArquivo(inst.IniServidor(), "[Database]\r\npath=/nao/existe/\r\nname=erp.fdb\r\n"); },
         "O Sistema não conseguiu conectar com a base de dados.\rErroBanco: "},
    };
    // The order of the cases counts: the first deletes the server's ini file and the second writes
    // it anew, pointing to a folder that does not exist.
    for (Caso& c : casos) {
        c.preparar();
        mensagens.mostradas.clear();
        passos.clear();
        TfrmPrincipal& f = Criar();
        EXPECT_THROW(f.FormCreate(), FimDoPrograma) << c.nome;
        ASSERT_EQ(mensagens.mostradas.size(), 1u) << c.nome;
        // Only the beginning is compared; in the second case the database's own error text
        // follows.
        EXPECT_EQ(mensagens.mostradas[0].texto.substr(0, c.mensagem.size()), c.mensagem) << c.nome;
        EXPECT_EQ(mensagens.mostradas[0].titulo, "Aviso do Sistema");
        EXPECT_TRUE(passos.empty()) << c.nome;
        EXPECT_FALSE(f.GradeCriada());
        EXPECT_FALSE(f.Timer1()->isActive());
    }
}

// An error thrown by the update step is caught inside FormCreate. It becomes one message titled
// with the program's name, and the steps after the update (grid, timer, "MONITORANDO") do not
// happen.
TEST_F(Janela, ErroQueEscapaDaAtualizacaoDeixaAJanelaSemGradeNemTimer) {
    falhaNaAtualizacao = true;
    TfrmPrincipal& f = Criar();
    f.FormCreate();  // shown by the general error handling, not fatal
    ASSERT_EQ(mensagens.mostradas.size(), 1u);
    EXPECT_EQ(mensagens.mostradas[0].texto, "falha no banco");
    EXPECT_EQ(mensagens.mostradas[0].titulo, "velmora Revorar OZO");
    EXPECT_EQ(mensagens.mostradas[0].icone, Icone::Erro);
    EXPECT_FALSE(f.GradeCriada());
    EXPECT_FALSE(f.Timer1()->isActive());
    EXPECT_NE(Controle<QLabel>("lblSituacao")->text(), "MONITORANDO");
    // Showing the window normally fills the grid, so this also checks that showing copes with a
    // view that has no model.
    f.show();
    f.AtualizarGrade();  // a refresh without the grid does nothing
    EXPECT_EQ(Grade(), nullptr);
}

// FormCreate is not called here, so the labels still hold their initial texts, such as "VERSÃO:"
// with no date after it.
TEST_F(Janela, LayoutQueOUsuarioVe) {
    TfrmPrincipal& f = Criar();
    EXPECT_EQ(f.windowTitle(), "velmora Revorar OZO");
    EXPECT_EQ(f.size(), QSize(656, 365));
    // Equal minimum and maximum sizes keep the user from resizing the window, which suits controls
    // placed at fixed positions.
    EXPECT_EQ(f.minimumSize(), f.maximumSize());
    EXPECT_FALSE(f.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(f.windowFlags() & Qt::WindowMinimizeButtonHint);
    struct Caso {
        const char* nome;
        QRect geometria;
        QString texto;
    } casos[] = {
        {"GroupBox1", {8, 8, 641, 202}, "Processos sendo monitorados"},
        {"DBGridProcessos", {10, 16, 623, 172}, ""},
        {"lblVersao", {225, 277, 225, 13}, "VERSÃO:"},
        {"lblAtivo", {225, 302, 225, 13}, "Ativo desde: "},
        {"btnPublicar", {326, 336, 154, 25}, "Publicar Agora"},
        {"BitBtn1", {495, 336, 154, 25}, "Minimizar"},
    };
    for (const Caso& c : casos) {
        QWidget* w = f.findChild<QWidget*>(c.nome);
        ASSERT_NE(w, nullptr) << c.nome;
        EXPECT_EQ(w->geometry(), c.geometria) << c.nome;
        // The text is read according to the kind of control. The grid is none of the three kinds,
        // so it stays empty and matches the empty text in its row.
        QString texto;
        if (auto* l = qobject_cast<QLabel*>(w)) texto = l->text();
        if (auto* b = qobject_cast<QPushButton*>(w)) texto = b->text();
        if (auto* g = qobject_cast<QGroupBox*>(w)) texto = g->title();
        EXPECT_EQ(texto, c.texto) << c.nome;
    }
    EXPECT_EQ(Controle<QLabel>("Label1")->text(), "Planilha em Processamento:");
    // QRect::right() is the last pixel inside, hence the + 1. The caption ends at 149 and the
    // value beside it starts at 156, which leaves 7 pixels between them.
    EXPECT_EQ(Controle<QLabel>("Label1")->geometry().right() + 1, 149);
    EXPECT_EQ(Controle<QLabel>("Label2")->text(), "Observações:");
    EXPECT_EQ(Controle<QLabel>("Label2")->geometry().right() + 1, 149);
    EXPECT_EQ(Controle<QLabel>("Label3")->text(), "Situação:");
    EXPECT_TRUE(Controle<QLabel>("Label3")->font().bold());
    EXPECT_EQ(Controle<QLabel>("lblPlanilhaProcessamento")->pos(), QPoint(156, 232));
    EXPECT_EQ(Controle<QLabel>("lblObservacoes")->pos(), QPoint(156, 248));
    EXPECT_EQ(Controle<QLabel>("lblSituacao")->pos(), QPoint(71, 340));
    EXPECT_FALSE(Controle<QTableView>("DBGridProcessos")->font().bold());
    // Keyboard order: "Minimizar", the grid, "Publicar Agora".
    auto proximo = [](QWidget* w) {
        do w = w->nextInFocusChain();
        while (!(w->focusPolicy() & Qt::TabFocus));
        return w;
    };
    QWidget* grade = Controle<QTableView>("DBGridProcessos");
    EXPECT_EQ(proximo(Controle<QPushButton>("BitBtn1")), grade);
    EXPECT_EQ(proximo(grade), Controle<QPushButton>("btnPublicar"));
}

TEST_F(Janela, GradeColunasFormatoEPrimeiraLinhaAtual) {
    TfrmPrincipal& f = Criar();
    f.FormCreate();
    f.show();  // showing fills the grid
    // The rows may still be on their way when show returns; reading the model before this wait
    // could find it empty.
    f.AguardarTrabalho();
    QStandardItemModel* m = Grade();
    ASSERT_NE(m, nullptr);
    auto* grade = Controle<QTableView>("DBGridProcessos");
    ASSERT_EQ(m->columnCount(), 4);
    const QStringList titulos = {"ID", "Planilha", "Última Publicação", "Próxima Publicação"};
    for (int c = 0; c < 4; ++c) EXPECT_EQ(m->headerData(c, Qt::Horizontal).toString(), titulos[c]);
    // The id stays in the model, hidden from the user, and ties a row to its report.
    EXPECT_TRUE(grade->isColumnHidden(0));
    EXPECT_EQ(grade->columnWidth(1), 300);
    ASSERT_EQ(m->rowCount(), 2);                              // the inactive report is left out
    EXPECT_EQ(m->item(0, 1)->text(), "Produtos para Venda");  // by name
    EXPECT_EQ(m->item(0, 2)->text(), "");                     // NULL: empty cell
    EXPECT_EQ(m->item(1, 0)->text(), "7");
    // The stored time is 08:03:09; the grid drops the seconds.
    EXPECT_EQ(m->item(1, 2)->text(), "21/03/2024 08:03");
    EXPECT_EQ(m->item(1, 3)->text(), "22/03/2024 08:00");
    EXPECT_EQ(f.IdSelecionado(), 3);  // the first row is current
}

// An empty list is not an error: the grid keeps its four titles and the selected id is 0.
// "Publicar Agora" then only warns that nothing is selected.
TEST_F(Janela, GradeSemRelatoriosMostraSoOsTitulos) {
    inst.banco.Executar("delete from tab_relatorio");
    TfrmPrincipal& f = Criar();
    f.FormCreate();
    f.show();
    f.AguardarTrabalho();
    ASSERT_NE(Grade(), nullptr);
    EXPECT_EQ(Grade()->rowCount(), 0);
    EXPECT_EQ(Grade()->columnCount(), 4);
    EXPECT_EQ(f.IdSelecionado(), 0);
    f.btnPublicarClick();
    f.AguardarTrabalho();
    ASSERT_EQ(mensagens.mostradas.size(), 1u);
    EXPECT_EQ(mensagens.mostradas[0].texto, "Nenhuma planilha selecionada");
    EXPECT_EQ(mensagens.mostradas[0].titulo, "Aviso do Sistema");
    EXPECT_EQ(mensagens.mostradas[0].icone, Icone::Aviso);
}

// The button first stamps the selected report and then runs the same pass as the timer. Both are
// driven here, and their recorded waits are compared.
TEST_F(Janela, PublicarAgoraEOTimerRodamUmaPassagemDoCiclo) {
    TfrmPrincipal& f = Criar();
    f.FormCreate();
    f.show();
    f.AguardarTrabalho();
    auto* grade = Controle<QTableView>("DBGridProcessos");
    grade->selectRow(1);  // report 7, due only on 22/03/2024 08:00 and without FTP settings
    ASSERT_EQ(f.IdSelecionado(), 7);
    Controle<QPushButton>("btnPublicar")->click();
    f.AguardarTrabalho();
    // Stamped with the server's time, then one pass over the two active reports.
    EXPECT_NE(inst.banco.Texto("select dh_proxima_public from tab_relatorio where id_relatorio = 7").substr(0, 10),
              "22/03/2024");
    // The clock records the waits a pass asks for. The list is cleared before the timer's turn, so
    // the same three values there belong to the second pass alone.
    EXPECT_EQ(relogio.esperas, (std::vector<int>{3000, 3000, 3000}));
    EXPECT_NE(Grade()->item(1, 3)->text(), "22/03/2024 08:00");  // the grid was read again
    EXPECT_EQ(Controle<QLabel>("lblSituacao")->text(), "MONITORANDO");
    EXPECT_EQ(Controle<QLabel>("lblObservacoes")->text(), "Faltou informar os parâmetros para FTP");  // report 7's
    EXPECT_TRUE(mensagens.mostradas.empty());
    relogio.esperas.clear();
    f.Timer1Timer();
    f.AguardarTrabalho();
    EXPECT_EQ(relogio.esperas, (std::vector<int>{3000, 3000, 3000}));
}

// The report the user chose stays current through every refresh (a pass,
// "Publicar Agora", a failure), until it is no longer listed.
TEST_F(Janela, SelecaoFicaNoRelatorioEscolhido) {
    // Wider than the 300 pixels of the name column, so the grid has to cut it.
    const std::string longo = "Relatório de vendas por cliente, produto, vendedor, região e forma de pagamento do mês";
    inst.banco.Executar(
        "insert into tab_relatorio (id_relatorio, nm_relatorio, st_ativo, id_tp_relatorio, "
        "dh_proxima_public) values (9, '" +
        longo + "', 'S', 2, '2024-03-21 08:00:00')");  // due, no FTP settings: fails
    TfrmPrincipal& f = Criar();
    f.FormCreate();
    f.show();
    f.AguardarTrabalho();
    auto* grade = Controle<QTableView>("DBGridProcessos");
    ASSERT_EQ(Grade()->rowCount(), 3);
    // Rows are chosen by number below, so the order is made sure of first. By name the ids come as
    // 3, 9, 7, which an order by id would not give.
    ASSERT_EQ(Grade()->item(2, 0)->text(), "7");
    grade->selectRow(2);
    f.Timer1Timer();
    f.AguardarTrabalho();
    // Without a recorded failure this would not be the case meant here, a refresh that also brings
    // a mark, so the test stops.
    ASSERT_NE(f.Falhas().De(9), nullptr);
    EXPECT_EQ(f.IdSelecionado(), 7);
    // IdSelecionado tells which report is current; this checks that its row is also highlighted.
    // With nothing selected, value(0) gives an invalid index whose row is -1, so the check fails
    // without crashing.
    EXPECT_EQ(grade->selectionModel()->selectedRows().value(0).row(), 2);
    f.hide();
    f.pmnuiOpenClick();  // shown again: refreshed
    f.AguardarTrabalho();
    EXPECT_EQ(f.IdSelecionado(), 7);
    Controle<QPushButton>("btnPublicar")->click();
    f.AguardarTrabalho();
    EXPECT_EQ(f.IdSelecionado(), 7);

    // A name cut with "…" has its whole text in a tooltip, also beside a failure;
    // one that fits has none.
    ASSERT_EQ(Grade()->item(1, 0)->text(), "9");
    EXPECT_EQ(Grade()->item(1, 1)->toolTip().toStdString(),
              longo + "\nÚltima tentativa em 21/03/2024 09:05:07 falhou:\nFaltou informar os parâmetros para FTP");
    EXPECT_EQ(Grade()->item(2, 1)->toolTip(), "");
    auto* planilha = Controle<QLabel>("lblPlanilhaProcessamento");
    // Twice the long name cannot fit beside its caption. The label must end within the group box
    // and carry the whole name in its tooltip, and the short name that follows must clear that
    // tooltip again.
    f.MostrarPlanilha(longo + longo);
    EXPECT_TRUE(planilha->text().endsWith("…"));
    EXPECT_LE(planilha->geometry().right(), Controle<QGroupBox>("GroupBox1")->geometry().right());
    EXPECT_EQ(planilha->toolTip().toStdString(), longo + longo);
    f.MostrarPlanilha("Vendas");
    EXPECT_EQ(planilha->toolTip(), "");

    // Deactivated behind the window's back, so the change shows only with the refresh below.
    inst.banco.Executar("update tab_relatorio set st_ativo = 'N' where id_relatorio = 7");
    f.AtualizarGrade();
    f.AguardarTrabalho();
    EXPECT_EQ(f.IdSelecionado(), 3);  // no longer listed: the first row
}

// A value without a text leaves the label as it was, neither blank nor wrong. The last call shows
// that a known value still takes effect afterwards.
TEST_F(Janela, SituacaoForaDaTabelaMantemOTexto) {
    TfrmPrincipal& f = Criar();
    f.SituacaoMonitor(Situacao::EnviandoParaFtp);
    EXPECT_EQ(Controle<QLabel>("lblSituacao")->text(), "ENVIANDO PARA FTP");
    f.SituacaoMonitor(static_cast<Situacao>(0));
    f.SituacaoMonitor(static_cast<Situacao>(4));
    EXPECT_EQ(Controle<QLabel>("lblSituacao")->text(), "ENVIANDO PARA FTP");
    f.SituacaoMonitor(Situacao::GerandoPlanilha);
    EXPECT_EQ(Controle<QLabel>("lblSituacao")->text(), "GERANDO PLANILHA");
}

TEST_F(Janela, VersaoEADataDoArquivoNaLocalidadeDoUsuario) {
    std::tm t{};
    // tm counts years from 1900 and months from 0, so 115 and 11 mean December 2015. With tm_isdst
    // at -1, mktime works out by itself whether daylight saving time applied.
    t.tm_year = 115, t.tm_mon = 11, t.tm_mday = 14, t.tm_hour = 8, t.tm_min = 44, t.tm_sec = 10, t.tm_isdst = -1;
    // Access time and modification time, in that order, both the same. mktime reads the fields as
    // local time, so the text expected below holds in any time zone that displays the file's date
    // locally.
    const timespec tempos[2] = {{mktime(&t), 0}, {mktime(&t), 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, inst.Programa().c_str(), tempos, 0), 0);
    // Set only around the call that formats the date.
    setenv("LC_TIME", "pt_BR.UTF-8", 1);
    TfrmPrincipal& f = Criar();
    f.ExibirVersao();
    unsetenv("LC_TIME");
    EXPECT_EQ(Controle<QLabel>("lblVersao")->text(), "Versão: 14/12/2015 08:44");
    // The same call fills in the start time, from the fixed clock and not from the file.
    EXPECT_EQ(Controle<QLabel>("lblAtivo")->text(), "Ativo desde: 21/03/2024 09:05:07");
}

// Offscreen there is no notification area: a hidden window could never come
// back, so closing it in any way minimises it instead, and "Mostrar Painel"
// (reachable once a tray appears) restores it.
TEST_F(Janela, SemAreaDeNotificacaoFecharEMinimizarMinimizamEMostrarPainelRestaura) {
    // The expectations below hold only without a notification area; where there is one, closing
    // hides the window.
    ASSERT_FALSE(Bandeja::Disponivel());
    TfrmPrincipal& f = Criar();
    f.FormCreate();
    // Closing by the window system, the handler called directly and a real click on the button
    // have to end in the same state.
    for (const auto& fechar : std::vector<std::function<void()>>{[&] { f.close(); }, [&] { f.BitBtn1Click(); },
                                                                 [&] { Controle<QPushButton>("BitBtn1")->click(); }}) {
        f.show();
        ASSERT_TRUE(f.isVisible());
        ASSERT_FALSE(f.isMinimized());
        fechar();
        EXPECT_TRUE(f.isVisible());
        EXPECT_TRUE(f.isMinimized());
        // Compare the return from hidden, where the window becomes a Qt::Tool and has no taskbar
        // entry.
        EXPECT_EQ(f.windowType(), Qt::Window);  // keeps its taskbar entry
        // Putting the window away must not stop the monitoring.
        EXPECT_TRUE(f.Timer1()->isActive());
        f.pmnuiOpenClick();
        EXPECT_TRUE(f.isVisible());
        EXPECT_FALSE(f.isMinimized());
    }
}

// What the user reads in "Observações": one line that ends at the group
// box's edge, and the whole text, line breaks and all, in its tooltip.
TEST_F(Janela, ObservacoesNumaLinhaCortadaComOTextoInteiroNaDica) {
    TfrmPrincipal& f = Criar();
    QLabel* obs = Controle<QLabel>("lblObservacoes");
    // The widest the label may get. The group box spans 8 to 649 and the label starts at 156, so
    // 493 pixels are left.
    const int limite = Controle<QGroupBox>("GroupBox1")->geometry().right() + 1 - obs->x();
    const std::string firebird = "Dynamic SQL Error\n-SQL error code = -104\n-Token unknown - line 1, column 57\n-From";
    const std::string longa = "Falha ao enviar para o servidor FTP 127.0.0.1:33085: " + std::string(300, 'x') + " fim";
    struct Caso {
        std::string texto;
        QString linha;  // what the label shows ("" when it is cut)
    } casos[] = {
        {"Faltou informar os parâmetros para FTP", "Faltou informar os parâmetros para FTP"},
        {firebird, "Dynamic SQL Error -SQL error code = -104 -Token unknown - line 1, column 57 -From"},
        {"Linha 1\r\nLinha 2\rLinha 3", "Linha 1 Linha 2 Linha 3"},
        {"<b>530</b> <img src=x>", "<b>530</b> <img src=x>"},
        {longa, ""},
        {"", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        f.MostrarObservacao(c.texto);
        const QString dica = obs->toolTip();
        // Qt decides by the content whether a tooltip is rich text. If it would take this one as
        // such, the text is read back the way it would be displayed, so markup in a server's
        // answer, such as "<b>530</b>", must come out letter for letter.
        const QString dicaLida = Qt::mightBeRichText(dica) ? QTextDocumentFragment::fromHtml(dica).toPlainText() : dica;
        QString esperada = QString::fromStdString(c.texto);
        // The pair has to be replaced first: handled one by one, "\r\n" would turn into two line
        // breaks.
        esperada.replace("\r\n", "\n").replace('\r', '\n');
        EXPECT_EQ(dicaLida, esperada);
        // The label must not interpret tags either; they are shown as they came.
        EXPECT_EQ(obs->textFormat(), Qt::PlainText);
        EXPECT_LE(obs->width(), limite);
        // An empty `linha` has two meanings: with an empty text the label must be empty too,
        // otherwise the line is expected to be cut and end in an ellipsis.
        if (!c.linha.isEmpty() || c.texto.empty()) {
            EXPECT_EQ(obs->text(), c.linha);
        } else {
            EXPECT_TRUE(obs->text().endsWith(QChar(0x2026))) << obs->text().toStdString();
            EXPECT_TRUE(obs->text().startsWith("Falha ao enviar para o servidor FTP 127.0.0.1:33085: xxx"));
        }
    }
}

// The grid's list read again, and the read fails: no rows rather than rows
// that may be out of date; the titles stay.
// A database call that does not return: the panel says so once the limit
// has passed, and again at every repetition (a minute; shortened here), each
// time with the longer wait.
TEST_F(Janela, BancoQueNaoRespondeEAvisadoNoPainelERepetido) {
    // A limit of 1 second and a repetition after 1.5 seconds, set before Criar builds the Monitor,
    // so that two notices fit well within the 20 seconds allowed below.
    dep.ajustesBanco.limiteRespostaS = 1;
    dep.repeticaoAvisoMs = 1500;
    TfrmPrincipal& f = Criar();
    f.FormCreate();
    auto* obs = Controle<QLabel>("lblObservacoes");
    // Atomic because the main thread sets it while the other one reads it.
    std::atomic<bool> solta{false};
    // The mark lives as long as the thread's function, so the Monitor sees one call that stays
    // open until `solta` is set.
    std::thread chamada([&] {
        MarcaChamada marca;  // as a call to the engine marks itself
        while (!solta) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    });
    // Collects the texts as they change: empty ones and repeats of the last are passed over, so
    // two entries are two different notices.
    std::vector<QString> vistos;
    const auto fim = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (vistos.size() < 2 && std::chrono::steady_clock::now() < fim) {
        // The notices reach the label only while this thread processes events; merely sleeping
        // here would show none.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        const QString texto = obs->text();
        if (!texto.isEmpty() && (vistos.empty() || vistos.back() != texto)) vistos.push_back(texto);
    }
    // The thread is released and joined before the first ASSERT. An ASSERT returns from the test
    // at once, and destroying a thread that is still joinable would terminate the whole process.
    solta = true;
    chamada.join();
    ASSERT_EQ(vistos.size(), 2u);
    const QString fimDoTexto = " s; a publicação continua quando ele responder";
    int anterior = 0;
    for (const QString& t : vistos) {
        ASSERT_TRUE(t.startsWith("O banco de dados não responde há ") && t.endsWith(fimDoTexto)) << t.toStdString();
        // The text before the number has 33 characters, so the middle part is the seconds, such as
        // "2". toInt gives 0 for anything that is not a number, and that fails the comparison with
        // the 0 it starts from.
        const int segundos = t.mid(33, t.size() - 33 - fimDoTexto.size()).toInt();
        EXPECT_GT(segundos, anterior) << t.toStdString();
        anterior = segundos;
    }
}

TEST_F(Janela, GradeQueNaoPodeSerLidaNaoMostraLinhas) {
    TfrmPrincipal& f = Criar();
    f.FormCreate();
    f.show();
    f.AguardarTrabalho();
    ASSERT_EQ(Grade()->rowCount(), 2);
    // Renaming a column makes the grid's query fail while the connection stays good, and the
    // window already shows two rows that the failed reading has to remove.
    inst.banco.Executar("alter table tab_relatorio alter column dh_ultima_public to dh_ultima_antiga");
    f.AtualizarGrade();
    f.AguardarTrabalho();
    EXPECT_EQ(Grade()->rowCount(), 0);
    EXPECT_EQ(Grade()->headerData(2, Qt::Horizontal).toString(), "Última Publicação");
    EXPECT_EQ(f.IdSelecionado(), 0);
}

// Two due reports to a real FTP server, one of them to a folder the server
// lacks. The failure outlives the pass that cleared "Observações": a mark and
// a tooltip on its row, the warning icon and the count in the tray; the next
// pass, with the folder fixed, publishes it and clears all of them.
TEST_F(Janela, RelatorioQueFalhaFicaMarcadoNaGradeENaBandejaAteOProximoSucesso) {
    teste::ServidorFtp ftp;
    // Only this folder is created on the server, so uploads to "nao_existe" are the ones that
    // fail.
    std::filesystem::create_directories(ftp.Raiz() + "/relatorios");
    std::filesystem::create_directories(inst.pasta / "Sistema/Excel");
    // Builds the insert at run time because the server's port and account are known only once it
    // runs. The next publication, 08:00, is already past for the fixed clock at 09:05:07, so both
    // reports are due.
    auto relatorio = [&](int id, const char* nome, const char* pasta) {
        return "insert into tab_relatorio (id_relatorio, nm_relatorio, st_ativo, id_tp_relatorio, ho_publicacao, "
               "ds_pasta_ftp, ds_servidor_ftp, no_porta_ftp, ds_usuario_ftp, ds_senha_ftp, dh_proxima_public) "
               "values (" +
               std::to_string(id) + ", '" + nome + "', 'S', 2, '08:00', '" + pasta + "', '127.0.0.1', " +
               std::to_string(ftp.Porta()) + ", '" + ftp.Config().usuario + "', '" + ftp.Config().senha +
               "', '2024-03-21 08:00:00');\n";
    };
    inst.banco.Executar("delete from tab_relatorio;\n" + relatorio(10, "Produtos A", "relatorios") +
                        relatorio(11, "Produtos B", "nao_existe"));
    TfrmPrincipal& f = Criar();
    f.FormCreate();
    f.show();
    f.Timer1Timer();
    f.AguardarTrabalho();

    // The model is fetched once and read again after later passes: a refresh refills this model,
    // it does not replace it.
    QStandardItemModel* m = Grade();
    ASSERT_EQ(m->rowCount(), 2);
    ASSERT_EQ(m->item(1, 1)->text(), "Produtos B");
    const QString prefixo = "Última tentativa em 21/03/2024 09:05:07 falhou:\n";
    // De gives null for a report without a failure, hence the ASSERT before it is used. The
    // recorded note then serves as the reference for each place that must show it.
    ASSERT_NE(f.Falhas().De(11), nullptr);
    const QString nota = QString::fromStdString(f.Falhas().De(11)->nota);
    EXPECT_FALSE(nota.isEmpty());
    // The pass ended, its failure note stays in sight until the next pass.
    EXPECT_EQ(Controle<QLabel>("lblObservacoes")->toolTip(), nota);
    // The mark is header data under a role of its own and not part of the cells, while the tooltip
    // is set on the header and on all four cells, so pointing anywhere in the row explains it.
    EXPECT_FALSE(m->headerData(1, Qt::Vertical, kPapelMarca).value<QIcon>().isNull());
    EXPECT_EQ(m->headerData(1, Qt::Vertical, Qt::ToolTipRole).toString(), prefixo + nota);
    for (int c = 0; c < 4; ++c) EXPECT_EQ(m->item(1, c)->toolTip(), prefixo + nota) << c;
    EXPECT_TRUE(m->headerData(0, Qt::Vertical, kPapelMarca).value<QIcon>().isNull());  // published
    EXPECT_TRUE(PixelsDaMarca(1));                                                     // drawn, not only set
    EXPECT_FALSE(PixelsDaMarca(0));
    EXPECT_EQ(m->item(0, 1)->toolTip(), "");
    Bandeja* b = f.BandejaIcone();
    // Icons are compared through their 32-pixel images. If the two icons looked alike, the
    // comparisons here and after the second pass would prove nothing, so that is ruled out first.
    ASSERT_NE(Aplicacao::IconeAviso().pixmap(32).toImage(), Aplicacao::IconePrograma().pixmap(32).toImage());
    EXPECT_EQ(b->Icone()->toolTip(), "velmora Revorar OZO\n1 relatório com falha: Produtos B");
    EXPECT_EQ(b->Icone()->icon().pixmap(32).toImage(), Aplicacao::IconeAviso().pixmap(32).toImage());
    EXPECT_TRUE(std::filesystem::exists(ftp.Raiz() + "/relatorios/Produtos A.xls"));

    // Only the folder is corrected; the marks must go because the next pass succeeds, not because
    // the settings changed.
    inst.banco.Executar("update tab_relatorio set ds_pasta_ftp = 'relatorios' where id_relatorio = 11");
    f.Timer1Timer();
    f.AguardarTrabalho();
    EXPECT_TRUE(std::filesystem::exists(ftp.Raiz() + "/relatorios/Produtos B.xls"));
    EXPECT_EQ(f.Falhas().Quantidade(), 0);
    EXPECT_EQ(Controle<QLabel>("lblObservacoes")->text(), "");  // a clean pass leaves no note
    EXPECT_FALSE(PixelsDaMarca(1));
    for (int r = 0; r < 2; ++r) {
        EXPECT_TRUE(m->headerData(r, Qt::Vertical, kPapelMarca).value<QIcon>().isNull()) << r;
        EXPECT_EQ(m->headerData(r, Qt::Vertical, Qt::ToolTipRole).toString(), "") << r;
        for (int c = 0; c < 4; ++c) EXPECT_EQ(m->item(r, c)->toolTip(), "") << r << c;
    }
    EXPECT_EQ(b->Icone()->toolTip(), "velmora Revorar OZO");
    EXPECT_EQ(b->Icone()->icon().pixmap(32).toImage(), Aplicacao::IconePrograma().pixmap(32).toImage());
}

// What counts as a failed attempt: a due report the pass could not publish,
// whatever stopped it (its FTP settings missing, its statement refused by
// the database, with the database's lines kept in the tooltip). A report
// that is not due is not attempted, and keeps no mark even when its
// settings are missing; one no longer listed is no longer counted.
TEST_F(Janela, FalhasContadasSaoTentativasDeRelatoriosDevidos) {
    // Three reports by name: A is due and has no FTP settings, B is due and has them but its
    // column points to field 99, and C lacks settings like A but is due only the next day. B ends
    // in a refused statement, so the tooltip must give the database's answer.
    inst.banco.Executar(
        "delete from tab_relatorio;\n"
        "insert into tab_parametro (id_parametro, nm_empresa, fm_mascara_quantidade, fm_mascara_valor) "
        "values (1, 'Velmora', '#,##0.000', '#,##0.00');\n"
        "insert into tab_relatorio_coluna (id_relatorio_coluna, id_relatorio, id_relatorio_campo, no_coluna) "
        "values (1, 21, 99, 1);\n"
        "insert into tab_relatorio (id_relatorio, nm_relatorio, st_ativo, id_tp_relatorio, dh_proxima_public) "
        "values (20, 'A sem FTP', 'S', 2, '2024-03-21 08:00:00');\n"
        "insert into tab_relatorio (id_relatorio, nm_relatorio, st_ativo, id_tp_relatorio, qt_meses_publicacao, "
        "ho_publicacao, ds_pasta_ftp, ds_servidor_ftp, no_porta_ftp, ds_usuario_ftp, ds_senha_ftp, "
        "dh_proxima_public) values (21, 'B vendas recusadas', 'S', 1, 1, '08:00', 'relatorios', '127.0.0.1', 21, "
        "'u', 's', '2024-03-21 08:00:00');\n"
        "insert into tab_relatorio (id_relatorio, nm_relatorio, st_ativo, id_tp_relatorio, dh_proxima_public) "
        "values (22, 'C sem FTP e não devido', 'S', 2, '2024-03-22 08:00:00');\n");
    TfrmPrincipal& f = Criar();
    f.FormCreate();
    f.show();
    f.Timer1Timer();
    f.AguardarTrabalho();

    QStandardItemModel* m = Grade();
    ASSERT_EQ(m->rowCount(), 3);
    const QString prefixo = "Última tentativa em 21/03/2024 09:05:07 falhou:\n";
    EXPECT_EQ(m->item(0, 1)->toolTip(), prefixo + "Faltou informar os parâmetros para FTP");
    // Only the start is compared, down to the SQL error code; the line breaks inside it show that
    // the database's lines were not joined.
    const QString recusa = m->item(1, 1)->toolTip();
    EXPECT_TRUE(recusa.startsWith(
        prefixo + "O banco de dados recusou o comando SQL (detalhe: Dynamic SQL Error\n-SQL error code = -104\n"))
        << recusa.toStdString();
    EXPECT_EQ(m->item(2, 1)->toolTip(), "");
    EXPECT_TRUE(m->headerData(2, Qt::Vertical, kPapelMarca).value<QIcon>().isNull());
    // The count and the names cover A and B alone, in the order of the grid.
    EXPECT_EQ(f.BandejaIcone()->Icone()->toolTip(),
              "velmora Revorar OZO\n2 relatórios com falha: A sem FTP, B vendas recusadas");

    inst.banco.Executar("update tab_relatorio set st_ativo = 'N' where id_relatorio = 20");
    f.AtualizarGrade();
    f.AguardarTrabalho();
    // With report 20 gone from the list its failure no longer counts, although nothing was
    // published, and the tip changes to the singular.
    ASSERT_EQ(m->rowCount(), 2);
    EXPECT_EQ(f.BandejaIcone()->Icone()->toolTip(), "velmora Revorar OZO\n1 relatório com falha: B vendas recusadas");
}

TEST_F(Janela, MostrarDaBandejaReleGradeSoQuandoEstavaOculta) {
    TfrmPrincipal& f = Criar();
    f.FormCreate();
    f.show();
    f.AguardarTrabalho();
    ASSERT_EQ(Grade()->rowCount(), 2);
    // The new report serves as a probe: it appears only if the grid is read again, so 2 rows mean
    // no refresh and 3 mean one.
    inst.banco.Executar("insert into tab_relatorio (id_relatorio, nm_relatorio, st_ativo) values (8, 'Novo', 'S')");
    f.pmnuiOpenClick();  // already visible: brought to the front, no refresh
    f.AguardarTrabalho();
    EXPECT_EQ(Grade()->rowCount(), 2);
    f.hide();            // as closing does where there is a notification area
    f.pmnuiOpenClick();  // from hidden: refreshed, and no taskbar entry
    f.AguardarTrabalho();
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(Grade()->rowCount(), 3);
    EXPECT_EQ(f.windowType(), Qt::Tool);
}

// The last argument says whether the tray is a D-Bus one; here it is not. A single or middle click
// does nothing, and the double click and the menu command each call the given function once.
TEST(Bandeja, MenuComUmComandoEDuploCliqueMostra) {
    int mostrado = 0;
    Bandeja b(
        Aplicacao::IconePrograma(), Aplicacao::IconeAviso(), "velmora Revorar OZO", [&] { ++mostrado; }, false);
    const QList<QAction*> itens = b.Menu()->actions();
    ASSERT_EQ(itens.size(), 2);
    EXPECT_EQ(itens[0]->text(), "&Mostrar Painel");
    EXPECT_TRUE(itens[1]->isSeparator());
    b.Ativado(QSystemTrayIcon::Trigger);
    b.Ativado(QSystemTrayIcon::MiddleClick);
    EXPECT_EQ(mostrado, 0);
    b.Ativado(QSystemTrayIcon::DoubleClick);
    EXPECT_EQ(mostrado, 1);
    itens[0]->trigger();
    EXPECT_EQ(mostrado, 2);
    EXPECT_EQ(b.Icone()->toolTip(), "velmora Revorar OZO");
}

// A D-Bus tray reports every click as a single one (Trigger): there a click
// is the way to the panel.
TEST(Bandeja, NumaBandejaDBusOCliqueMostra) {
    // With the last argument true a single click counts, while the middle click and the one that
    // asks for the menu still do not.
    int mostrado = 0;
    Bandeja b(
        Aplicacao::IconePrograma(), Aplicacao::IconeAviso(), "velmora Revorar OZO", [&] { ++mostrado; }, true);
    b.Ativado(QSystemTrayIcon::MiddleClick);
    b.Ativado(QSystemTrayIcon::Context);
    EXPECT_EQ(mostrado, 0);
    b.Ativado(QSystemTrayIcon::Trigger);
    EXPECT_EQ(mostrado, 1);
}

// A StatusNotifierWatcher as KDE's or the AppIndicator extension's: one
// property, whether a host (the panel that shows the icons) is registered.
class ObservadorDeIcones : public QDBusVirtualObject {
public:
    // Atomic because the test changes it while the thread that serves the bus may be reading it.
    std::atomic<bool> hostRegistrado = false;
    QString introspect(const QString&) const override {
        return "<interface name=\"org.kde.StatusNotifierWatcher\"><property "
               "name=\"IsStatusNotifierHostRegistered\" type=\"b\" access=\"read\"/></interface>";
    }
    // Answers reading the property, singly or with all the others. For any other message false
    // leaves it unhandled, and QtDBus replies with an error.
    bool handleMessage(const QDBusMessage& m, const QDBusConnection& c) override {
        if (m.interface() != "org.freedesktop.DBus.Properties") return false;
        // Get must return a D-Bus variant, so the bool is wrapped in QDBusVariant; a bare bool
        // would have another signature. The map of GetAll wraps its values by itself.
        if (m.member() == "Get") return c.send(m.createReply(QVariant::fromValue(QDBusVariant(hostRegistrado.load()))));
        if (m.member() == "GetAll")
            return c.send(m.createReply(QVariantMap{{"IsStatusNotifierHostRegistered", hostRegistrado.load()}}));
        return false;
    }
};

// On a session bus of its own: a D-Bus tray is recognised only when the
// watcher is there and has a host, as Qt decides where the icon goes.
TEST(Bandeja, ReconheceABandejaDBusComoOQt) {
    teste::PastaTemporaria pasta;
    // The slash binds tighter than the plus, so the folder and the file name are joined before the
    // prefix is added.
    const std::string endereco = "unix:path=" + pasta / "barramento";
    teste::ProcessoFilho barramento("/usr/bin/dbus-daemon", {},
                                    {"--session", "--nofork", "--nopidfile", "--address=" + endereco});
    // The daemon needs a moment to create its socket, and connecting before that would fail.
    ASSERT_TRUE(Esperar([&] { return std::filesystem::exists(pasta / "barramento"); }, 10)) << barramento.Saida();
    // Two separate connections to the same bus: one plays the panel that offers the watcher, the
    // other the program that looks for it.
    QDBusConnection painel = QDBusConnection::connectToBus(QString::fromStdString(endereco), "painel");
    QDBusConnection monitor = QDBusConnection::connectToBus(QString::fromStdString(endereco), "monitor");
    ASSERT_TRUE(painel.isConnected());
    ASSERT_TRUE(monitor.isConnected());

    EXPECT_FALSE(BandejaDBus(monitor));  // no watcher
    // Served on a thread of its own: the calls below block this one.
    QThread linha;
    ObservadorDeIcones observador;
    observador.moveToThread(&linha);
    linha.start();
    // Stops the thread however the test ends, including by a failed ASSERT. It is declared after
    // the thread and the watcher and so runs before either is destroyed; Qt aborts when a QThread
    // is destroyed while running.
    struct Parar {
        QThread& t;
        ~Parar() {
            t.quit();
            t.wait();
        }
    } parar{linha};
    // The object is registered before the service name, so whoever finds the name can already
    // reach the object.
    ASSERT_TRUE(painel.registerVirtualObject("/StatusNotifierWatcher", &observador));
    ASSERT_TRUE(painel.registerService("org.kde.StatusNotifierWatcher"));
    EXPECT_FALSE(BandejaDBus(monitor));  // a watcher without a host shows nothing
    observador.hostRegistrado = true;
    EXPECT_TRUE(BandejaDBus(monitor));
    painel.unregisterService("org.kde.StatusNotifierWatcher");
    painel.unregisterObject("/StatusNotifierWatcher");
    // Qt keeps named connections in a list of its own until they are dropped by name; the local
    // variables going out of scope is not enough.
    QDBusConnection::disconnectFromBus("painel");
    QDBusConnection::disconnectFromBus("monitor");
}

// The tip names the first three failing reports and counts the rest, the
// title first and whole, within the 127 characters the shell's tip holds.
TEST(Bandeja, DicaNomeiaAsFalhas) {
    const QString titulo = "velmora Revorar OZO";
    const QStringList cinco = {"Vendas por Cliente", "Vendas por Produto", "Produtos para Venda", "Estoque", "Caixa"};
    struct Caso {
        qsizetype quantas;
        QString dica;
    } casos[] = {
        {0, titulo},
        {1, titulo + "\n1 relatório com falha: Vendas por Cliente"},
        {3, titulo + "\n3 relatórios com falha: Vendas por Cliente, Vendas por Produto, Produtos para Venda"},
        {5, titulo + "\n5 relatórios com falha: Vendas por Cliente, Vendas por Produto, Produtos para Venda e mais 2"},
    };
    // The names passed are the first `quantas` of the list, so 0 gives the title alone, 1 the
    // singular form and 5 the "e mais 2" for those left out.
    for (const Caso& c : casos) EXPECT_EQ(Bandeja::Dica(titulo, cinco.mid(0, c.quantas)), c.dica) << c.quantas;

    // Long names are cut alike until the tip fits; a short one stays whole.
    const QStringList longos = {QString(80, 'a'), "Caixa", QString(90, 'b'), "d", "e"};
    const QString dica = Bandeja::Dica(titulo, longos);
    EXPECT_LE(dica.size(), 127);
    EXPECT_GE(dica.size(), 120);  // no room wasted
    EXPECT_TRUE(dica.startsWith(titulo + "\n5 relatórios com falha: aaaa")) << dica.toStdString();
    EXPECT_TRUE(dica.contains("a…, Caixa, bbbb")) << dica.toStdString();
    EXPECT_TRUE(dica.endsWith("b… e mais 2")) << dica.toStdString();
    // A title longer than the limit is itself cut to 127 characters. With a failure to report it
    // still takes all the room, and the failure is left out.
    EXPECT_EQ(Bandeja::Dica(QString(200, 'x'), {}).size(), 127);
    EXPECT_EQ(Bandeja::Dica(QString(200, 'x'), {"A"}), QString(127, 'x'));
}

TEST(SegundaCopia, OProgramaAvisaETerminaSemMaisNada) {
    teste::PastaTemporaria runtime;
    // Copied into a string because the setenv below may make the pointer from getenv invalid; a
    // missing variable becomes an empty text.
    const std::string antes = std::getenv("XDG_RUNTIME_DIR") ? std::getenv("XDG_RUNTIME_DIR") : "";
    setenv("XDG_RUNTIME_DIR", runtime.Caminho().c_str(), 1);
    // Takes the lock in the temporary runtime folder and holds it until the test ends, so both the
    // object tried next and the real program find it taken.
    InstanciaUnica primeira("velmora Revorar OZO");
    ASSERT_TRUE(primeira.Primeira());
    EXPECT_FALSE(InstanciaUnica("velmora Revorar OZO").Primeira());
    // The real program, started while this process holds the lock: it must
    // not get as far as the ini files (there are none beside it).
    const teste::Saida s = teste::Rodar("QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR='" + runtime.Caminho() + "' '" +
                                        std::string(REVORAR_PROGRAMA) + "'");
    setenv("XDG_RUNTIME_DIR", antes.c_str(), 1);
    EXPECT_EQ(s.status, 0);
    EXPECT_NE(s.texto.find("Aviso do sistema: Já existe uma sessão do velmora Revorar OZO em execução."),
              std::string::npos)
        << s.texto;
    // This word belongs to the message about a missing ini file, so its absence shows that the
    // start ended before looking for one.
    EXPECT_EQ(s.texto.find("inicialização"), std::string::npos) << s.texto;
}

}  // namespace
}  // namespace revorar

int main(int argc, char** argv) {
    // The last argument, 0, keeps a platform already chosen in the environment. It has to come
    // before the QApplication, which reads the variable when it is created.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Widgets cannot be created without it, so it is built before the tests and lives until they
    // have all run.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    // Tests register themselves during static initialisation, before main starts, so the ones
    // defined below are run too.
    return RUN_ALL_TESTS();
}

namespace revorar {
namespace {

// "Histórico" in the tray menu (for the current row) and a double click on
// a row: the report's attempts as the history holds them, newest first.
// "Testar destino" in a row's context menu: a dialog shows each step as it
// comes, from a check on a thread and a connection of its own; the window
// answers meanwhile, and the server is left as it was. A refused login ends
// with the report's note.
TEST_F(Janela, TestarDestinoNoMenuDaLinhaMostraCadaEtapaNumDialogo) {
    teste::ServidorFtp ftp;
    std::filesystem::create_directories(ftp.Raiz() + "/relatorios");
    // Points report 7 at the test server with the given user. Password and folder stay right, so a
    // wrong user is the only thing that can fail.
    const auto destino = [&](const std::string& usuario) {
        inst.banco.Executar("update tab_relatorio set ds_servidor_ftp = '127.0.0.1', no_porta_ftp = " +
                            std::to_string(ftp.Porta()) + ", ds_usuario_ftp = '" + usuario + "', ds_senha_ftp = '" +
                            ftp.Config().senha + "', ds_pasta_ftp = 'relatorios' where id_relatorio = 7");
    };
    destino(ftp.Config().usuario);
    TfrmPrincipal& f = Criar();
    f.FormCreate();
    f.show();
    f.AguardarTrabalho();
    int linha = -1;
    // The row is looked up by id because the grid is sorted by name; -1 remains if the report is
    // not listed.
    for (int r = 0; r < Grade()->rowCount(); ++r)
        if (Grade()->item(r, 0)->text() == "7") linha = r;
    ASSERT_GE(linha, 0);
    bool comoVem = false;
    // Runs one check from the menu to the closed dialog and returns its lines. It returns a value,
    // so the ASSERT macros, which need a void function, cannot be used; a missing dialog is
    // reported by EXPECT and gives an empty text.
    const auto testar = [&] {
        comoVem = false;
        const std::unique_ptr<QMenu> menu(f.MenuDaLinha(linha));
        const QList<QAction*> itens = menu->actions();
        EXPECT_EQ(itens.size(), 1);
        EXPECT_EQ(itens.value(0)->text(), "Testar destino");
        itens.value(0)->trigger();
        auto* dialogo = dynamic_cast<DialogoTesteDestino*>(f.TesteDestino());
        EXPECT_NE(dialogo, nullptr);
        if (!dialogo) return std::string();
        EXPECT_EQ(dialogo->windowTitle(), "Testar destino - Vendas");
        EXPECT_TRUE(dialogo->isVisible());
        EXPECT_TRUE(Esperar(
            [&] {
                // The steps reach the dialog through the event loop of this thread, so the wait
                // has to keep it going.
                QCoreApplication::processEvents();
                // A step shown while the check still runs: the lines come as they end.
                comoVem = comoVem || (!dialogo->Terminado() && dialogo->Linhas().contains("conexão com o servidor"));
                return dialogo->Terminado();
            },
            30));
        const std::string linhas = dialogo->Linhas().toStdString();
        // The result label must repeat the last line. If there were no line break, rfind would
        // give npos, and npos + 1 is 0, which takes the whole text.
        EXPECT_EQ(dialogo->findChild<QLabel*>("lblResultado")->text().toStdString(),
                  linhas.substr(linhas.rfind('\n') + 1));
        dialogo->close();
        // Runs what the close has left pending; afterwards the window must no longer hold a
        // dialog, as checked below.
        QCoreApplication::processEvents();
        return linhas;
    };
    // `comoVem` is not checked for this run: a quick success can be over between two looks at the
    // dialog.
    const std::string bom = testar();
    for (const char* trecho :
         {"Relatório 7 ('Vendas'): DS_SERVIDOR_FTP '127.0.0.1'", "  certo ", " ms  login como 'publicador'",
          " ms  apagar '.velmora-teste.txt.", "Destino conferido: nada foi publicado e o destino ficou como estava."})
        EXPECT_NE(bom.find(trecho), std::string::npos) << trecho << "\n" << bom;
    // The check writes, renames and deletes a file of its own, and nothing of it may be left.
    EXPECT_TRUE(std::filesystem::is_empty(ftp.Raiz() + "/relatorios"));
    EXPECT_EQ(f.TesteDestino(), nullptr);

    destino("intruso");
    const std::string recusado = testar();
    EXPECT_TRUE(comoVem);  // the server takes its time to refuse a login
    EXPECT_NE(recusado.find("  falhou "), std::string::npos) << recusado;
    EXPECT_NE(recusado.find("Falhou: O servidor FTP 127.0.0.1:" + std::to_string(ftp.Porta()) +
                            " recusou o usuário ou a senha."),
              std::string::npos)
        << recusado;
    // The refusal text is shown to the user, so the password must not appear in it.
    EXPECT_EQ(recusado.find(ftp.Config().senha), std::string::npos);
}

TEST_F(Janela, HistoricoPeloMenuDaBandejaEPeloDuploCliqueNaLinha) {
    teste::PastaTemporaria estado;
    const char* antes = std::getenv("XDG_STATE_HOME");
    const std::string antigo = antes ? antes : "";
    // CaminhoHistorico follows this variable, so it is set before the history is written and
    // before the window looks for it.
    setenv("XDG_STATE_HOME", estado.Caminho().c_str(), 1);
    {
        // The block closes the writing connection before the window opens the same history.
        BancoHistorico banco(CaminhoHistorico(), BancoHistorico::Modo::Escrita);
        Historico h(banco);
        // Report 7 gets a publication on 20/03 and a failed sending on 21/03, and report 3 a
        // publication on 22/03. Each dialog must show only its own report's attempts, though
        // report 3 has the newest of all.
        for (int i = 0; i < 3; ++i) {
            Tentativa t;
            t.idRelatorio = i < 2 ? 7 : 3;
            t.nome = i < 2 ? "Vendas" : "Produtos para Venda";
            t.inicio = DataHora::De(2024, 3, 20 + i, 8, 0);
            // 125 seconds, shown as "2 min 5 s".
            t.fim = DataHora::DeTicks(t.inicio.Ticks() + 125 * DataHora::kTicksPorSegundo);
            t.desfecho = i == 1 ? Desfecho::FalhaEnvio : Desfecho::Publicado;
            // 45056 divided by 1024 is 44, shown as "44,0 KB".
            t.bytes = 45056;
            t.nota = i == 1 ? "O servidor FTP recusou o usuário ou a senha." : "";
            h.Gravar(t);
        }
    }
    TfrmPrincipal& f = Criar();
    f.FormCreate();
    f.show();
    f.AguardarTrabalho();
    const QList<QAction*> itens = f.BandejaIcone()->Menu()->actions();
    // The tray menu has one item more than a Bandeja on its own, since the window adds its history
    // command ahead of the separator.
    ASSERT_EQ(itens.size(), 3);
    EXPECT_EQ(itens[1]->text(), "&Histórico");
    EXPECT_TRUE(itens[2]->isSeparator());

    itens[1]->trigger();  // the current row: "Produtos para Venda"
    ASSERT_NE(f.Historico(), nullptr);
    EXPECT_EQ(f.Historico()->windowTitle(), "Histórico - Produtos para Venda");
    auto* lista = f.Historico()->findChild<QTableWidget*>("grdHistorico");
    ASSERT_NE(lista, nullptr);
    EXPECT_EQ(lista->rowCount(), 1);
    EXPECT_EQ(f.Historico()->findChild<QLabel*>("lblHistorico")->text(), "Última tentativa.");

    auto* grade = Controle<QTableView>("DBGridProcessos");
    // The signal is emitted directly in place of a simulated double click. Row 1 is not the
    // current row, so the title below shows that the clicked one is used.
    emit grade->doubleClicked(Grade()->index(1, 1));  // "Vendas"
    QCoreApplication::processEvents();
    ASSERT_NE(f.Historico(), nullptr);
    EXPECT_EQ(f.Historico()->windowTitle(), "Histórico - Vendas");
    // Looked up again because the dialog may be a new one, and the earlier pointer would then
    // refer to a table that is gone.
    lista = f.Historico()->findChild<QTableWidget*>("grdHistorico");
    ASSERT_EQ(lista->rowCount(), 2);
    EXPECT_EQ(f.Historico()->findChild<QLabel*>("lblHistorico")->text(),
              "Últimas 2 tentativas, da mais recente à mais antiga.");
    // Row 0 is the later attempt, the failure of 21/03, although it was written second.
    const QStringList linha0 = {"21/03/2024 08:00:00", "2 min 5 s", "falha no envio", "44,0 KB",
                                "O servidor FTP recusou o usuário ou a senha."};
    for (int c = 0; c < 5; ++c) EXPECT_EQ(lista->item(0, c)->text(), linha0[c]) << c;
    EXPECT_EQ(lista->item(1, 2)->text(), "publicado");

    // A variable that was not set is removed again, which is not the same as leaving it empty.
    // `antes` serves only as a flag here; the value comes from the copy, because the pointer may
    // no longer be valid.
    if (antes) setenv("XDG_STATE_HOME", antigo.c_str(), 1);
    else unsetenv("XDG_STATE_HOME");
}

}  // namespace
}  // namespace revorar
