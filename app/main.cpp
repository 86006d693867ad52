// velmoraRevorarOZO: refuses a second running copy, creates the main window
// (whose start-up sequence may end the program) and runs the message loop.
// Exit status: 0 for a normal end or an end by signal, and for a second copy
// (nothing failed, and a service manager must not start it again); 1 when a
// start-up failure ends the program.
#include <cstdlib>

#include "app/ciclo/geradores_planilhas.h"
#include "app/janela/aplicacao.h"
#include "app/janela/mensagens_qt.h"
#include "app/janela/sinais.h"
#include "app/janela/tfrm_principal.h"
#include "platform/cancelamento.h"
#include "platform/instancia_unica.h"
#include "platform/registro.h"
#include "platform/relogio.h"
#include "update/un_script.h"

using namespace revorar;

namespace {

constexpr int kSaidaNormal = 0;
constexpr int kSaidaSegundaCopia = 0;
constexpr int kSaidaFalhaInicio = 1;

// Nothing of value is lost: a report cut short stays due, and its workbook
// is only ever renamed into place once complete.
[[noreturn]] void SaidaForcada() { std::_Exit(kSaidaNormal); }

}  // namespace

int main(int argc, char** argv) {
    RegistrarEmArquivo(CaminhoArquivoRegistro());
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
        return kSaidaSegundaCopia;
    }

    Cancelamento parada;
    EncerrarComSinais(parada, SaidaForcada);
    RelogioSistema relogio(&parada);
    GeradoresPlanilhas geradores;
    TfrmPrincipal::Dependencias dep;
    dep.mensagens = &mensagens;
    dep.relogio = &relogio;
    dep.geradores = &geradores;
    dep.credenciais = CredenciaisDoAmbiente();
    dep.ajustesBanco = AjustesBancoDoAmbiente();
    dep.prepararAmbiente = PrepararAmbienteAtualizacao;
    dep.atualizarAplicativo = AtualizarAplicativo;
    dep.parada = &parada;
    dep.saidaForcada = SaidaForcada;
    TfrmPrincipal frmPrincipal(dep);
    try {
        frmPrincipal.FormCreate();
    } catch (const FimDoPrograma&) {
        return kSaidaFalhaInicio;
    }
    if (parada.Pedido()) return kSaidaNormal;  // a signal came during start-up
    frmPrincipal.show();
    app.exec();
    return kSaidaNormal;
}
