/*
 * Drives the monitor's main window, its tray icon and the single-instance lock through gtest, with
 * Qt on the offscreen platform by default. The window tests share a fixture that holds a throwaway
 * installation with its database, a recorder of messages and a clock with a set time, and hands
 * them to the window as dependencies. A test first builds the window, then usually calls
 * FormCreate, which prepares the environment, runs the update step, creates the grid and starts
 * the timer. Once the window is shown the grid is filled by work that must be waited for, so tests
 * call AguardarTrabalho before they read rows, labels or recorded waits.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <ctime>

#include "app/ciclo/geradores_planilhas.h"
#include "app/janela/bandeja.h"
#include "app/janela/tfrm_principal.h"
#include "db/erro_banco.h"
#include "instalacao_teste.h"
#include "mensagens_gravadas.h"
#include "platform/instancia_unica.h"
#include "processo.h"

namespace revorar {
namespace {

using teste::InstalacaoTeste;
using teste::MensagensGravadas;
using teste::RelogioFixo;

class Janela : public ::testing::Test {
protected:
    // Seeds three reports: 7 and 3 are active, 5 is inactive. Report 3 has no dates, which gives
    // the grid tests a NULL to show.
    Janela() {
        inst.banco.Executar(
            "insert into tab_relatorio (id_relatorio, nm_relatorio, st_ativo, dh_ultima_public, dh_proxima_public) "
            "values (7, 'Vendas', 'S', '2024-03-21 08:03:09', '2024-03-22 08:00:00');\n"
            "insert into tab_relatorio (id_relatorio, nm_relatorio, st_ativo) values (3, 'Produtos para Venda', 'S');\n"
            "insert into tab_relatorio (id_relatorio, nm_relatorio, st_ativo) values (5, 'Antigo', 'N');\n");
        // The window gets plain pointers to fixture members, so those members have to outlive it.
        dep.mensagens = &mensagens;
        dep.relogio = &relogio;
        dep.geradores = &geradores;
        dep.credenciais = {"sysdba", ""};
        dep.prepararAmbiente = [this](const std::string& ini) { passos.push_back("preparar " + ini); };
        dep.atualizarAplicativo = [this](Conexao& c, Mensagens&) {
            // The entry records the state at the moment of the call. A plain "atualizar aberta"
            // therefore proves that the connection was open while the grid and the timer did not
            // exist or run yet; a wrong order would add " com grade" or " com timer" and break the
            // comparison. The null test on frm covers a call made while the window is still being
            // constructed.
            passos.push_back(std::string("atualizar") + (c.Aberta() ? " aberta" : "") +
                             (frm && frm->GradeCriada() ? " com grade" : "") +
                             (frm && frm->Timer1()->isActive() ? " com timer" : ""));
            // Thrown after the step is recorded, and read at call time, so a test may set the flag
            // at any point before FormCreate.
            if (falhaNaAtualizacao) throw ErroBanco("falha no banco", {});
        };
    }

    // A second call replaces the window: the new one is constructed first, and the old one is
    // destroyed on assignment, so references from an earlier call dangle.
    TfrmPrincipal& Criar() {
        frm = std::make_unique<TfrmPrincipal>(dep);
        return *frm;
    }
    // Looks a child up by type and object name. The result is null when either does not match, and
    // most tests dereference it at once, so renaming a widget crashes them instead of failing an
    // expectation.
    template <typename T>
    T* Controle(const char* nome) { return frm->findChild<T*>(nome); }
    // Null while the table has no model, which is how the tests tell that the grid was never
    // created.
    QStandardItemModel* Grade() { return qobject_cast<QStandardItemModel*>(Controle<QTableView>("DBGridProcessos")->model()); }

    InstalacaoTeste inst;
    MensagensGravadas mensagens;
    RelogioFixo relogio{DataHora::De(2024, 3, 21, 9, 5, 7)};
    GeradoresPlanilhas geradores;
    std::vector<std::string> passos;
    bool falhaNaAtualizacao = false;
    TfrmPrincipal::Dependencias dep;
    // Declared last so that it is destroyed first, while the database, messages, clock and
    // generators it points to still exist.
    std::unique_ptr<TfrmPrincipal> frm;
};

TEST_F(Janela, InicioNormalNaOrdemEEmMonitoramento) {
    TfrmPrincipal& f = Criar();
    f.FormCreate();
    EXPECT_TRUE(mensagens.mostradas.empty());
    // Compares the whole list, so an extra, missing or swapped step fails as well.
    EXPECT_EQ(passos, (std::vector<std::string>{"preparar " + inst.IniServidor(), "atualizar aberta"}));
    EXPECT_TRUE(f.GradeCriada());
    EXPECT_TRUE(f.Timer1()->isActive());
    // In milliseconds: one pass a minute.
    EXPECT_EQ(f.Timer1()->interval(), 60000);
    EXPECT_EQ(Controle<QLabel>("lblSituacao")->text(), "MONITORANDO");
    EXPECT_EQ(Controle<QLabel>("lblPlanilhaProcessamento")->text(), "");
    EXPECT_EQ(Controle<QLabel>("lblObservacoes")->text(), "");
    EXPECT_EQ(Controle<QLabel>("lblAtivo")->text(), "Ativo desde: 21/03/2024 09:05:07");
    ASSERT_NE(f.BandejaIcone(), nullptr);  // step 1 ran
}

// Each case must stop FormCreate at its first stages, with a single message and nothing recorded
// in passos, not even the preparation step.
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
    // The cases build on each other: the first removes the server's ini file, the second writes it
    // again with a database path that does not exist.
    for (Caso& c : casos) {
        c.preparar();
        // The recorders belong to the fixture and outlive each window, so they are emptied to
        // count just this case.
        mensagens.mostradas.clear();
        passos.clear();
        TfrmPrincipal& f = Criar();
        EXPECT_THROW(f.FormCreate(), FimDoPrograma) << c.nome;
        ASSERT_EQ(mensagens.mostradas.size(), 1u) << c.nome;
        // Compares the beginning only, because the connection failure goes on with the database
        // engine's own text.
        EXPECT_EQ(mensagens.mostradas[0].texto.substr(0, c.mensagem.size()), c.mensagem) << c.nome;
        EXPECT_EQ(mensagens.mostradas[0].titulo, "Aviso do Sistema");
        EXPECT_TRUE(passos.empty()) << c.nome;
        EXPECT_FALSE(f.GradeCriada());
        EXPECT_FALSE(f.Timer1()->isActive());
    }
}

// Unlike the fatal cases, FormCreate returns here, but the steps after the update are skipped: no
// grid, no timer and no "MONITORANDO".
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
    f.show();
    f.AtualizarGrade();  // a refresh without the grid does nothing
    EXPECT_EQ(Grade(), nullptr);
}

// FormCreate is not called, so these are the values the constructor leaves, with the version and
// start time still blank after their captions.
TEST_F(Janela, LayoutQueOUsuarioVe) {
    TfrmPrincipal& f = Criar();
    EXPECT_EQ(f.windowTitle(), "velmora Revorar OZO");
    EXPECT_EQ(f.size(), QSize(656, 365));
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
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
        // Stays empty for a widget that is none of the three types below, which is what the
        // table's row expects.
        QString texto;
        if (auto* l = qobject_cast<QLabel*>(w)) texto = l->text();
        if (auto* b = qobject_cast<QPushButton*>(w)) texto = b->text();
        if (auto* g = qobject_cast<QGroupBox*>(w)) texto = g->title();
        EXPECT_EQ(texto, c.texto) << c.nome;
    }
    EXPECT_EQ(Controle<QLabel>("Label1")->text(), "Planilha em Processamento:");
    // QRect::right() is x + width - 1, so adding 1 gives the true edge. Both captions end at 149
    // whatever their text width, and their values start 7 pixels later, at 156.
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
        // The focus chain also holds labels and inner widgets that Tab skips, so the walk goes on
        // to the next one that accepts Tab. The chain is circular, so it ends at the latest on the
        // starting widget if that accepts Tab.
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
    f.AguardarTrabalho();
    QStandardItemModel* m = Grade();
    ASSERT_NE(m, nullptr);
    auto* grade = Controle<QTableView>("DBGridProcessos");
    ASSERT_EQ(m->columnCount(), 4);
    const QStringList titulos = {"ID", "Planilha", "Última Publicação", "Próxima Publicação"};
    for (int c = 0; c < 4; ++c) EXPECT_EQ(m->headerData(c, Qt::Horizontal).toString(), titulos[c]);
    // The ID column is hidden but still filled: row 1 holds "7" below.
    EXPECT_TRUE(grade->isColumnHidden(0));
    EXPECT_EQ(grade->columnWidth(1), 300);
    ASSERT_EQ(m->rowCount(), 2);  // the inactive report is left out
    // Report 3 comes first although it was inserted after report 7, since "Produtos" sorts before
    // "Vendas".
    EXPECT_EQ(m->item(0, 1)->text(), "Produtos para Venda");  // by name
    EXPECT_EQ(m->item(0, 2)->text(), "");                     // NULL: empty cell
    EXPECT_EQ(m->item(1, 0)->text(), "7");
    // The seconds are dropped: 08:03:09 in the database shows as 08:03.
    EXPECT_EQ(m->item(1, 2)->text(), "21/03/2024 08:03");
    EXPECT_EQ(m->item(1, 3)->text(), "22/03/2024 08:00");
    EXPECT_EQ(f.IdSelecionado(), 3);  // the first row is current
}

TEST_F(Janela, GradeSemRelatoriosMostraSoOsTitulos) {
    // Done before the window exists, so its first read already finds no reports.
    inst.banco.Executar("delete from tab_relatorio");
    TfrmPrincipal& f = Criar();
    f.FormCreate();
    f.show();
    f.AguardarTrabalho();
    ASSERT_NE(Grade(), nullptr);
    EXPECT_EQ(Grade()->rowCount(), 0);
    EXPECT_EQ(Grade()->columnCount(), 4);
    // Zero stands for no current row, and publishing then gives a warning instead of starting a
    // pass.
    EXPECT_EQ(f.IdSelecionado(), 0);
    f.btnPublicarClick();
    f.AguardarTrabalho();
    ASSERT_EQ(mensagens.mostradas.size(), 1u);
    EXPECT_EQ(mensagens.mostradas[0].texto, "Nenhuma planilha selecionada");
    EXPECT_EQ(mensagens.mostradas[0].titulo, "Aviso do Sistema");
    EXPECT_EQ(mensagens.mostradas[0].icone, Icone::Aviso);
}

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
    // The clock records the waits of a pass; two active reports give exactly three of 3000 ms. A
    // second pass started by the same click would lengthen the list.
    EXPECT_EQ(relogio.esperas, (std::vector<int>{3000, 3000, 3000}));
    EXPECT_NE(Grade()->item(1, 3)->text(), "22/03/2024 08:00");  // the grid was read again
    EXPECT_EQ(Controle<QLabel>("lblSituacao")->text(), "MONITORANDO");
    EXPECT_EQ(Controle<QLabel>("lblObservacoes")->text(), "");
    EXPECT_TRUE(mensagens.mostradas.empty());
    // Emptied so that the timer's pass is counted on its own. The handler is called directly,
    // without waiting out the one-minute interval.
    relogio.esperas.clear();
    f.Timer1Timer();
    f.AguardarTrabalho();
    EXPECT_EQ(relogio.esperas, (std::vector<int>{3000, 3000, 3000}));
}

TEST_F(Janela, SituacaoForaDaTabelaMantemOTexto) {
    TfrmPrincipal& f = Criar();
    f.SituacaoMonitor(3);
    EXPECT_EQ(Controle<QLabel>("lblSituacao")->text(), "ENVIANDO PARA FTP");
    // Neither 0 nor 4 has a text, so the label keeps the one set by 3. The call with 2 afterwards
    // shows that it still accepts a known state.
    f.SituacaoMonitor(0);
    f.SituacaoMonitor(4);
    EXPECT_EQ(Controle<QLabel>("lblSituacao")->text(), "ENVIANDO PARA FTP");
    f.SituacaoMonitor(2);
    EXPECT_EQ(Controle<QLabel>("lblSituacao")->text(), "GERANDO PLANILHA");
}

TEST_F(Janela, VersaoEADataDoArquivoNaLocalidadeDoUsuario) {
    std::tm t{};
    // tm counts years from 1900 and months from 0, so 115 and 11 mean December 2015. The -1 lets
    // mktime work out daylight saving, so the local hour stays 08:44 in any time zone.
    t.tm_year = 115, t.tm_mon = 11, t.tm_mday = 14, t.tm_hour = 8, t.tm_min = 44, t.tm_sec = 10, t.tm_isdst = -1;
    const timespec tempos[2] = {{mktime(&t), 0}, {mktime(&t), 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, inst.Programa().c_str(), tempos, 0), 0);
    // Set before the version is shown and removed afterwards, because the environment is shared
    // with the other tests in this process.
    setenv("LC_TIME", "pt_BR.UTF-8", 1);
    TfrmPrincipal& f = Criar();
    f.ExibirVersao();
    unsetenv("LC_TIME");
    // The file's time loses its seconds (08:44:10 becomes 08:44), while the start time below comes
    // from the test clock and keeps them.
    EXPECT_EQ(Controle<QLabel>("lblVersao")->text(), "Versão: 14/12/2015 08:44");
    EXPECT_EQ(Controle<QLabel>("lblAtivo")->text(), "Ativo desde: 21/03/2024 09:05:07");
}

TEST_F(Janela, FecharEMinimizarEscondemEMantemOTimer) {
    TfrmPrincipal& f = Criar();
    f.FormCreate();
    // Three ways to put the window away: closing it, the button's handler, and a real click that
    // also proves the button is connected to it.
    for (const auto& fechar : std::vector<std::function<void()>>{[&] { f.close(); }, [&] { f.BitBtn1Click(); },
                                                                  [&] { Controle<QPushButton>("BitBtn1")->click(); }}) {
        f.show();
        ASSERT_TRUE(f.isVisible());
        fechar();
        EXPECT_FALSE(f.isVisible());
        // Monitoring depends on this timer, so hiding the window must not stop it.
        EXPECT_TRUE(f.Timer1()->isActive());
    }
}

TEST_F(Janela, MostrarDaBandejaReleGradeSoQuandoEstavaOculta) {
    TfrmPrincipal& f = Criar();
    f.FormCreate();
    f.show();
    f.AguardarTrabalho();
    ASSERT_EQ(Grade()->rowCount(), 2);
    // Inserted behind the window's back, so the row count tells whether the grid was read again: 2
    // means no refresh, 3 means one.
    inst.banco.Executar("insert into tab_relatorio (id_relatorio, nm_relatorio, st_ativo) values (8, 'Novo', 'S')");
    f.pmnuiOpenClick();  // already visible: brought to the front, no refresh
    f.AguardarTrabalho();
    EXPECT_EQ(Grade()->rowCount(), 2);
    f.close();
    f.pmnuiOpenClick();  // from hidden: refreshed, and no taskbar entry
    f.AguardarTrabalho();
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(Grade()->rowCount(), 3);
    EXPECT_TRUE(f.windowFlags() & Qt::Tool);
}

TEST(Bandeja, MenuComUmComandoEDuploCliqueMostra) {
    int mostrado = 0;
    Bandeja b(QIcon(), "velmora Revorar OZO", [&] { ++mostrado; });
    const QList<QAction*> itens = b.Menu()->actions();
    ASSERT_EQ(itens.size(), 2);
    EXPECT_EQ(itens[0]->text(), "&Mostrar Painel");
    EXPECT_TRUE(itens[1]->isSeparator());
    // A single click and a middle click leave the counter at 0; the double click makes it 1 and
    // the menu command 2.
    b.Ativado(QSystemTrayIcon::Trigger);
    b.Ativado(QSystemTrayIcon::MiddleClick);
    EXPECT_EQ(mostrado, 0);
    b.Ativado(QSystemTrayIcon::DoubleClick);
    EXPECT_EQ(mostrado, 1);
    itens[0]->trigger();
    EXPECT_EQ(mostrado, 2);
}

TEST(SegundaCopia, OProgramaAvisaETerminaSemMaisNada) {
    // A runtime folder of its own keeps the lock apart from that of a monitor the user may have
    // running.
    teste::PastaTemporaria runtime;
    setenv("XDG_RUNTIME_DIR", runtime.Caminho().c_str(), 1);
    InstanciaUnica primeira("velmora Revorar OZO");
    ASSERT_TRUE(primeira.Primeira());
    // Refused even within one process, and the temporary's destruction must not release the lock
    // that primeira holds until the end of the test.
    EXPECT_FALSE(InstanciaUnica("velmora Revorar OZO").Primeira());
    // The real program, started while this process holds the lock: it must
    // not get as far as the ini files (there are none beside it).
    const teste::Saida s = teste::Rodar("QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR='" + runtime.Caminho() + "' '" +
                                        std::string(REVORAR_PROGRAMA) + "'");
    unsetenv("XDG_RUNTIME_DIR");
    // Finding another copy running counts as a normal end, not as an error.
    EXPECT_EQ(s.status, 0);
    EXPECT_NE(s.texto.find("Aviso do sistema: Já existe uma sessão do velmora Revorar OZO em execução."),
              std::string::npos)
        << s.texto;
    EXPECT_EQ(s.texto.find("inicialização"), std::string::npos) << s.texto;
}

}  // namespace
}  // namespace revorar

int main(int argc, char** argv) {
    // Must come before QApplication, which reads it when constructed. The final 0 keeps a platform
    // already set by whoever runs the tests.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Has to exist before a test creates a widget, and lives until the last test has ended.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
