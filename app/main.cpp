// velmoraRevorarOZO: refuses a second running copy, creates the main window
// (whose start-up sequence may end the program) and runs the message loop.
#include <cstdlib>

#include "app/ciclo/geradores_planilhas.h"
#include "app/janela/aplicacao.h"
#include "app/janela/mensagens_qt.h"
#include "app/janela/sinais.h"
#include "app/janela/tfrm_principal.h"
#include "platform/instancia_unica.h"
#include "platform/relogio.h"
#include "update/un_script.h"

using namespace revorar;

int main(int argc, char** argv) {
    BloquearSinaisDeEncerramento();
    // Without a display the monitor still runs, as a background service would.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);

    MensagensQt mensagens;
    InstanciaUnica guarda(kTituloAplicacao);
    Aplicacao app(argc, argv, mensagens);
    if (!guarda.Primeira()) {
        mensagens.Mostrar("Já existe uma sessão do velmora Revorar OZO em execução.", "Aviso do sistema",
                          Icone::Aviso);
        return 0;
    }

    RelogioSistema relogio;
    GeradoresPlanilhas geradores;
    TfrmPrincipal::Dependencias dep;
    dep.mensagens = &mensagens;
    dep.relogio = &relogio;
    dep.geradores = &geradores;
    dep.credenciais = CredenciaisDoAmbiente();
    dep.prepararAmbiente = PrepararAmbienteAtualizacao;
    dep.atualizarAplicativo = AtualizarAplicativo;
    TfrmPrincipal frmPrincipal(dep);
    try {
        frmPrincipal.FormCreate();
    } catch (const FimDoPrograma&) {
        return 0;
    }
    EncerrarComSinais();
    frmPrincipal.show();
    return app.exec();
}
