// velmoraRevorarOZO: reads its command line (app/linha_comando.h, which also
// lists the exit statuses), refuses a second running copy, creates the main
// window (whose start-up sequence may end the program) and runs the message
// loop.
#include <unistd.h>

#include <QtGlobal>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "alertas/alertas.h"
#include "app/ciclo/geradores_planilhas.h"
#include "app/janela/aplicacao.h"
#include "app/janela/mensagens_qt.h"
#include "app/janela/sinais.h"
#include "app/janela/tfrm_principal.h"
#include "app/linha_comando.h"
#include "entrega/canais.h"
#include "platform/cancelamento.h"
#include "platform/instancia_unica.h"
#include "platform/programa.h"
#include "platform/registro.h"
#include "platform/relogio.h"
#include "sheet/moldura.h"
#include "sheet/xls/temporarios.h"
#include "update/un_script.h"

using namespace revorar;

namespace {

// The end of a stopped monitor, forced or not. Nothing of value is lost: a
// report cut short stays due, and its workbook is only ever renamed into
// place once complete; a half-built temporary goes here. What is left (the
// window, the tray icon, the database attachment, the display's and the
// session bus's connections) the end of the process takes down at once;
// taken down one by one, they kept a stop on a real display waiting for
// seconds.
[[noreturn]] void Terminar(std::chrono::milliseconds registro) {
    for (const std::string& temporario : xls::TemporariosEmUso()) ::unlink(temporario.c_str());
    EsvaziarRegistro(registro);  // bounded: a stalled log holds nobody
    std::_Exit(kSaidaNormal);
}

[[noreturn]] void SaidaForcada() { Terminar(std::chrono::milliseconds(300)); }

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
    // Before any thread exists (the log's writers are threads).
    BloquearSinaisDeEncerramento();
    // Every line of stderr also goes to the log file from here on.
    RegistrarEmArquivo(CaminhoArquivoRegistro());
    // Without a display the monitor still runs, as a background service would.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    DefinirPastaExecucao();

    // Shared with the signal thread, which outlives main.
    const auto parada = std::make_shared<Cancelamento>();
    // Qt's own warnings take the log's road too: written straight to a
    // stalled standard error they would block the window's thread.
    qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& texto) { Registrar("Qt: " + texto.toStdString()); });
    MensagensQt mensagens;
    InstanciaUnica guarda(kTituloAplicacao, PastaPrograma());
    Aplicacao app(argc, argv, mensagens);
    // Before the second copy's box: a signal ends that copy too.
    EncerrarComSinais(parada, SaidaForcada);
    if (!guarda.Erro().empty()) {
        Registrar("Trava de instância única: " + guarda.Erro());
        mensagens.Mostrar("Não foi possível verificar se já existe uma sessão do velmora Revorar OZO em execução (" +
                              guarda.Erro() + ").",
                          "Aviso do sistema", Icone::Aviso);
        return kSaidaFalhaInicio;
    }
    if (!guarda.Primeira()) {
        mensagens.Mostrar("Já existe uma sessão do velmora Revorar OZO em execução.", "Aviso do sistema", Icone::Aviso);
        return kSaidaSegundaCopia;
    }

    // What a killed earlier run left half-built (this copy holds the lock now).
    if (const int removidos = RemoverTemporariosDaPastaExcel())
        Registrar("Planilhas temporárias abandonadas removidas da pasta Excel: " + std::to_string(removidos));

    RelogioSistema relogio(parada.get());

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

    // The channels' settings: a relay's password file that cannot be used
    // ends the start-up, as the database's does.
    std::vector<std::string> avisosEntrega;
    AjustesEntrega ajustesEntrega;
    try {
        ajustesEntrega = AjustesEntregaDoAmbiente(avisosEntrega);
    } catch (const Erro& e) {
        lembradas.Mostrar(e.what(), kTituloAviso, Icone::Erro);
        return falhaInicio();
    }
    for (const std::string& aviso : avisosEntrega) Registrar("Entregas: " + aviso);

    GeradoresPlanilhas geradores;
    TfrmPrincipal::Dependencias dep;
    dep.mensagens = &lembradas;
    dep.relogio = &relogio;
    dep.geradores = &geradores;
    dep.observador = &alertas.Observador();
    dep.entrega = ajustesEntrega;
    try {
        dep.credenciais = CredenciaisDoAmbiente();
    } catch (const ErroInicio& e) {
        lembradas.Mostrar(e.texto, e.titulo, e.icone);
        return falhaInicio();
    }
    dep.ajustesBanco = AjustesBancoDoAmbiente();
    dep.prepararAmbiente = PrepararAmbienteAtualizacao;
    dep.atualizarAplicativo = AtualizarAplicativo;
    dep.parada = parada.get();
    dep.saidaForcada = SaidaForcada;
    TfrmPrincipal frmPrincipal(dep);
    try {
        frmPrincipal.FormCreate();
    } catch (const FimDoPrograma& fim) {
        if (fim.entregueAoAtualizador) return kSaidaFalhaInicio;  // the updater goes on from here: no alert
        return falhaInicio();
    }
    // Only a stop ends the loop (a signal during start-up skips it). The
    // pass leaves (or the process is ended for it, see PararTrabalho), and
    // with it its temporaries.
    if (!parada->Pedido()) {
        // A start-up error that the general handling showed leaves a monitor that never publishes.
        if (!frmPrincipal.Ciclo()) alertas.InicioFalhou(lembradas.ultima, std::chrono::seconds(0));
        else alertas.Iniciou();
        frmPrincipal.show();
        app.exec();
    }
    frmPrincipal.PararTrabalho();
    Terminar(std::chrono::milliseconds(500));
}
