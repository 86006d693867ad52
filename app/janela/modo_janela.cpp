#include "app/janela/modo_janela.h"

#include <QDialog>

#include "app/janela/aplicacao.h"
#include "app/janela/tfrm_principal.h"
#include "platform/registro.h"
#include "platform/tela.h"

namespace revorar {

ModoJanela::ModoJanela() = default;
ModoJanela::~ModoJanela() = default;

void ModoJanela::CriarAplicacao(int& argc, char** argv) {
    // Without a display the window still runs, as it always has; a service
    // is better off with --servico, which loads no platform at all.
    if (!HaTela() && !qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        Registrar("Sem tela: a janela roda fora da tela (offscreen); sem janela, use --servico");
    }
    app_ = std::make_unique<Aplicacao>(argc, argv, mensagens_);
}

// exit() rather than quit(): quit() first asks every window to close and
// gives up while one stays visible, which the tray icon's own window on X11
// does.
void ModoJanela::EncerrarLaco() {
    for (QWidget* janela : QApplication::topLevelWidgets())
        if (auto* caixa = qobject_cast<QDialog*>(janela); caixa && caixa->isVisible()) caixa->done(QDialog::Rejected);
    QCoreApplication::exit(0);
}

void ModoJanela::Iniciar(Monitor& monitor) {
    janela_ = std::make_unique<TfrmPrincipal>(monitor);
    janela_->FormCreate();
}

void ModoJanela::Mostrar() { janela_->show(); }

void ModoJanela::Soltar() { janela_.reset(); }

}  // namespace revorar
