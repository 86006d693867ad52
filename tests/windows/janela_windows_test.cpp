// The window and the tray under Wine, on Qt's offscreen platform: the
// layout the user sees as on Linux, a start-up without a database that
// stops before the update step with the specified messages, and the
// notification area of Windows, where a double click shows the panel and
// a single click does not (no D-Bus tray there).
#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

#include "app/ciclo/geradores_planilhas.h"
#include "app/janela/aplicacao.h"
#include "app/janela/bandeja.h"
#include "app/janela/tfrm_principal.h"
#include "app/monitor/monitor.h"
#include "mensagens_gravadas.h"
#include "pasta_temporaria.h"
#include "platform/programa.h"
#include "platform/sistema_windows.h"
#include "processo_windows.h"

namespace revorar {
namespace {

class JanelaWindows : public ::testing::Test {
protected:
    JanelaWindows() {
        teste::EscreverArquivo(pasta.Caminho() + "\\Sistema\\velmoraRevorarOZO.exe", "programa");
        teste::EscreverArquivo(pasta.Caminho() + "\\Sistema\\velmoraempresa.ini",
                               "[IniServidor]\r\nnomearquivo=" + Ini() + "\r\n");
        DefinirCaminhoPrograma(pasta.Caminho() + "\\Sistema\\velmoraRevorarOZO.exe");
        dep.mensagens = &mensagens;
        dep.relogio = &relogio;
        dep.geradores = &geradores;
        dep.credenciais = Credenciais{"sysdba", ""};
        // An empty environment and a flag take the place of the real update, so a test can tell
        // whether the step was reached without touching an installation.
        dep.prepararAmbiente = [](const std::string&) { return AmbienteAtualizacao{}; };
        dep.atualizarAplicativo = [this](const AmbienteAtualizacao&, Conexao&, Mensagens&) { atualizou = true; };
    }
    ~JanelaWindows() override {
        // The window goes while the program path is still set; left to the members' own
        // destruction, it would go after this body.
        frm.reset();
        DefinirCaminhoPrograma("");
    }
    std::string Ini() const { return pasta.Caminho() + "\\Config\\Servidor.ini"; }
    // The old window is destroyed before its Monitor is replaced, since it was built on that
    // object. The reference returned is good until the next call.
    TfrmPrincipal& Criar() {
        frm.reset();
        monitor = std::make_unique<Monitor>(dep);
        frm = std::make_unique<TfrmPrincipal>(*monitor);
        return *frm;
    }
    template <typename T>
    T* Controle(const char* nome) {
        // Gives null when no child has both this object name and this type.
        return frm->findChild<T*>(nome);
    }

    // The order of these members matters: dep holds pointers to mensagens, relogio and geradores,
    // and members are destroyed from the last up, so the window and the monitor go before what
    // they use.
    teste::PastaTemporaria pasta;
    teste::MensagensGravadas mensagens;
    teste::RelogioFixo relogio{DataHora::De(2024, 3, 21, 9, 5, 7)};
    GeradoresPlanilhas geradores;
    bool atualizou = false;
    Monitor::Dependencias dep;
    std::unique_ptr<Monitor> monitor;
    std::unique_ptr<TfrmPrincipal> frm;
};

TEST_F(JanelaWindows, LayoutQueOUsuarioVeComoNoLinux) {
    TfrmPrincipal& f = Criar();
    EXPECT_EQ(f.windowTitle(), "velmora Revorar OZO");
    EXPECT_EQ(f.size(), QSize(656, 365));
    EXPECT_FALSE(f.windowFlags() & Qt::WindowMaximizeButtonHint);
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
        // geometry() is relative to the parent widget, not to the screen.
        EXPECT_EQ(w->geometry(), c.geometria) << c.nome;
        // A widget that is no label, button or group box leaves this empty, which is what the
        // grid's row expects.
        QString texto;
        if (auto* l = qobject_cast<QLabel*>(w)) texto = l->text();
        if (auto* b = qobject_cast<QPushButton*>(w)) texto = b->text();
        if (auto* g = qobject_cast<QGroupBox*>(w)) texto = g->title();
        EXPECT_EQ(texto, c.texto) << c.nome;
    }
    EXPECT_EQ(Controle<QLabel>("Label2")->text(), "Observações:");
    EXPECT_FALSE(Aplicacao::IconePrograma().pixmap(32).isNull());  // the resources are in the program
    // The window as drawn, text and all (fonts from WINEQT_QPA_FONTDIR),
    // where scripts/test-windows keeps it to be looked at.
    f.show();
    const QImage imagem = f.grab().toImage();
    ASSERT_EQ(imagem.size(), f.size());
    int escuros = 0;
    // Counts dark pixels in x 330 to 479 and y 330 to 364. The button covers x 326 to 479 and y
    // 336 to 360, so nearly all of it is inside, and its text has to supply the dark pixels.
    for (int y = 330; y < 365; ++y)
        for (int x = 330; x < 480; ++x) escuros += qGray(imagem.pixel(x, y)) < 100;
    EXPECT_GT(escuros, 50);  // "Publicar Agora" is written on its button
    // The picture is kept only when the variable names a folder; an ordinary run saves none.
    if (const std::string capturas = win::Variavel(L"REVORAR_CAPTURAS_WINDOWS"); !capturas.empty())
        imagem.save(QString::fromStdString(teste::CaminhoWindows(capturas) + "\\janela.png"));
}

TEST_F(JanelaWindows, SemBancoOInicioParaAntesDaAtualizacao) {
    struct Caso {
        const char* nome;
        std::string servidorIni;  // empty: no server ini file
        std::string mensagem;
    } casos[] = {
        {"sem ini do servidor", "", "Não foi encontrado o arquivo de inicialização"},
        {"sem cliente do Firebird", "[Database]\r\nServidor=\r\npath=C:\\Dados\\\r\nname=EMPRESA.FDB\r\n",
         "O Sistema não conseguiu conectar com a base de dados.\rErroBanco: o cliente do Firebird (fbclient.dll) não "
         "foi encontrado"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The order of the cases matters: the first needs this file to be absent, and once the
        // second has written it, it stays for the rest of the test.
        if (!c.servidorIni.empty()) teste::EscreverArquivo(Ini(), c.servidorIni);
        // The recorder is shared by the cases; without this the second would find two messages
        // instead of one.
        mensagens.mostradas.clear();
        TfrmPrincipal& f = Criar();
        // The stop arrives as an exception, which lets the test look at the state the start-up was
        // left in.
        EXPECT_THROW(f.FormCreate(), FimDoPrograma);
        ASSERT_EQ(mensagens.mostradas.size(), 1u);
        // Only the expected length is compared, because the client's message goes on with the
        // program's folder, which is a temporary one.
        EXPECT_EQ(mensagens.mostradas[0].texto.substr(0, c.mensagem.size()), c.mensagem);
        EXPECT_EQ(mensagens.mostradas[0].titulo, "Aviso do Sistema");
        EXPECT_EQ(mensagens.mostradas[0].icone, Icone::Erro);
        EXPECT_FALSE(atualizou);
        EXPECT_FALSE(f.GradeCriada());
        EXPECT_FALSE(f.Timer1()->isActive());
        ASSERT_NE(f.BandejaIcone(), nullptr);  // step 1 ran first
    }
}

TEST(BandejaWindows, DuploCliqueMostraOPainelCliqueSimplesNao) {
    int mostrado = 0;
    // As the window makes it: whether the tray speaks D-Bus is the system's answer.
    Bandeja b(Aplicacao::IconePrograma(), Aplicacao::IconeAviso(), "velmora Revorar OZO", [&] { ++mostrado; });
    const QList<QAction*> itens = b.Menu()->actions();
    // The check must stop the test, since the first item is used right after it.
    ASSERT_EQ(itens.size(), 2);
    EXPECT_EQ(itens[0]->text(), "&Mostrar Painel");
    b.Ativado(QSystemTrayIcon::Trigger);
    b.Ativado(QSystemTrayIcon::MiddleClick);
    EXPECT_EQ(mostrado, 0);
    b.Ativado(QSystemTrayIcon::DoubleClick);
    EXPECT_EQ(mostrado, 1);
    // One name gives the singular in the tooltip, with the count before it and the name after it.
    b.MostrarFalhas({"Vendas por Cliente"});
    EXPECT_TRUE(b.EmAviso());
    EXPECT_EQ(b.Icone()->toolTip(), "velmora Revorar OZO\n1 relatório com falha: Vendas por Cliente");
}

}  // namespace
}  // namespace revorar

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
