// velmoraRevorarOZO: reads its command line (app/linha_comando.h, which also
// lists the exit statuses), refuses a second running copy, creates the main
// window (whose start-up sequence may end the program) and runs the message
// loop.
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "alertas/alertas.h"
#include "app/ciclo/geradores_planilhas.h"
#include "app/janela/aplicacao.h"
#include "app/janela/mensagens_qt.h"
#include "app/janela/sinais.h"
#include "app/janela/tfrm_principal.h"
#include "app/linha_comando.h"
#include "platform/cancelamento.h"
#include "platform/instancia_unica.h"
#include "platform/registro.h"
#include "platform/relogio.h"
#include "sheet/moldura.h"
#include "sheet/xls/temporarios.h"
#include "update/un_script.h"

using namespace revorar;

namespace {

// Nothing of value is lost: a report cut short stays due, and its workbook
// is only ever renamed into place once complete; the half-built temporary
// goes too.
[[noreturn]] void SaidaForcada() {
    for (const std::string& temporario : xls::TemporariosEmUso()) ::unlink(temporario.c_str());
    std::_Exit(kSaidaNormal);
}

// Keeps the last box's text: what a failed start-up tells the alerts.
class MensagensLembradas : public Mensagens {
public:
    explicit MensagensLembradas(Mensagens& destino) : destino_(destino) {}
    void Mostrar(const std::string& texto, const std::string& titulo, Icone icone) override {
        ultima = texto;
        destino_.Mostrar(texto, titulo, icone);
    }
    std::string ultima;

private:
    Mensagens& destino_;
};

}  // namespace

int main(int argc, char** argv) {
    if (const std::optional<int> saida = AtenderLinhaComando(argc, argv, std::cout, std::cerr)) return *saida;
    // Every line of stderr also goes to the log file from here on.
    RegistrarEmArquivo(CaminhoArquivoRegistro());
    BloquearSinaisDeEncerramento();
    // Without a display the monitor still runs, as a background service would.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    DefinirPastaExecucao();

    MensagensQt mensagens;
    InstanciaUnica guarda(kTituloAplicacao);
    Aplicacao app(argc, argv, mensagens);
    if (!guarda.Primeira()) {
        mensagens.Mostrar("Já existe uma sessão do velmora Revorar OZO em execução.", "Aviso do sistema", Icone::Aviso);
        return kSaidaSegundaCopia;
    }

    // What a killed earlier run left half-built (this copy holds the lock now).
    if (const int removidos = RemoverTemporariosDaPastaExcel())
        Registrar("Planilhas temporárias abandonadas removidas da pasta Excel: " + std::to_string(removidos));

    Cancelamento parada;
    EncerrarComSinais(parada, SaidaForcada);
    RelogioSistema relogio(&parada);

    // Alerts come first, so that a start-up that fails below is told too.
    std::vector<std::string> avisosAlertas;
    AjustesAlertas ajustesAlertas;
    try {
        ajustesAlertas = AjustesAlertasDoAmbiente(avisosAlertas);
    } catch (const Erro& e) {
        mensagens.Mostrar(e.what(), kTituloAviso, Icone::Erro);
        return kSaidaFalhaInicio;
    }
    for (const std::string& aviso : avisosAlertas) Registrar("Alertas: " + aviso);
    Alertas alertas(ajustesAlertas, relogio);
    MensagensLembradas lembradas(mensagens);
    const auto falhaInicio = [&] {
        alertas.InicioFalhou(lembradas.ultima, std::chrono::seconds(10));
        return kSaidaFalhaInicio;
    };

    GeradoresPlanilhas geradores;
    TfrmPrincipal::Dependencias dep;
    dep.mensagens = &lembradas;
    dep.relogio = &relogio;
    dep.geradores = &geradores;
    dep.observador = &alertas.Observador();
    try {
        dep.credenciais = CredenciaisDoAmbiente(lembradas);
    } catch (const FimDoPrograma&) {
        return falhaInicio();
    }
    dep.ajustesBanco = AjustesBancoDoAmbiente();
    dep.prepararAmbiente = PrepararAmbienteAtualizacao;
    dep.atualizarAplicativo = AtualizarAplicativo;
    dep.parada = &parada;
    dep.saidaForcada = SaidaForcada;
    TfrmPrincipal frmPrincipal(dep);
    try {
        frmPrincipal.FormCreate();
    } catch (const FimDoPrograma&) {
        return falhaInicio();
    }
    if (parada.Pedido()) return kSaidaNormal;  // a signal came during start-up
    // A start-up error that the general handling showed leaves a monitor that never publishes.
    if (!frmPrincipal.Ciclo()) alertas.InicioFalhou(lembradas.ultima, std::chrono::seconds(0));
    frmPrincipal.show();
    app.exec();
    return kSaidaNormal;
}
