#include "app/monitor/rodar_monitor.h"

#include <QCoreApplication>
#include <QtGlobal>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/ciclo/geradores_planilhas.h"
#include "app/monitor/ajustes_em_vigor.h"
#include "app/monitor/monitor.h"
#include "app/monitor/sinais.h"
#include "app/monitor/status_saida.h"
#include "platform/arquivos.h"
#include "platform/cancelamento.h"
#include "platform/erro.h"
#include "platform/instancia_unica.h"
#include "platform/programa.h"
#include "platform/registro.h"
#include "platform/relogio.h"
#include "platform/texto.h"
#include "sheet/moldura.h"
#include "sheet/xls/temporarios.h"
#include "update/un_script.h"

namespace revorar {
namespace {

// The end of a stopped monitor, forced or not. Nothing of value is lost: a
// report cut short stays due, and its workbook is only ever renamed into
// place once complete; a half-built temporary goes here. What is left (a
// window, the tray icon, the database attachment, the display's and the
// session bus's connections) the end of the process takes down at once;
// taken down one by one, they kept a stop on a real display waiting for
// seconds.
[[noreturn]] void Terminar(std::chrono::milliseconds registro) {
    for (const std::string& temporario : xls::TemporariosEmUso()) RemoverArquivo(temporario);
    EsvaziarRegistro(registro);  // bounded: a stalled log holds nobody
    std::_Exit(kSaidaNormal);
}

[[noreturn]] void SaidaForcada() { Terminar(std::chrono::milliseconds(300)); }

// Whatever shows the Monitor goes before it.
class Soltar {
public:
    explicit Soltar(ModoMonitor& modo) : modo_(modo) {}
    ~Soltar() { modo_.Soltar(); }
    Soltar(const Soltar&) = delete;
    Soltar& operator=(const Soltar&) = delete;

private:
    ModoMonitor& modo_;
};

}  // namespace

int RodarMonitor(int argc, char** argv, ModoMonitor& modo, const Ajustes& ajustes) {
    // Before any thread exists (the log's writers are threads).
    BloquearSinaisDeEncerramento();
    // Every line of stderr also goes to the log file from here on.
    RegistrarEmArquivo(CaminhoArquivoRegistro());
    for (const std::string& recusa : ajustes.Recusas()) Registrar("Ajustes: " + recusa);
    DefinirPastaExecucao();

    // Shared with the signal thread, which outlives this function.
    const auto parada = std::make_shared<Cancelamento>();
    // Qt's own warnings take the log's road too: written straight to a
    // stalled standard error they would block the event loop's thread.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& texto) {
        Registrar("Aviso da biblioteca Qt" + Detalhe(texto.toStdString()));
    });
    InstanciaUnica guarda(kTituloAplicacao, PastaPrograma());
    modo.CriarAplicacao(argc, argv);
    Mensagens& caixas = modo.Caixas();
    // Before the second copy's box: a signal ends that copy too.
    EncerrarComSinais(parada, SaidaForcada, [&modo] { modo.EncerrarLaco(); });
    if (!guarda.Erro().empty()) {
        Registrar("Trava de instância única: " + guarda.Erro());
        caixas.Mostrar("Não foi possível verificar se já existe uma sessão do velmora Revorar OZO em execução (" +
                           guarda.Erro() + ").",
                       "Aviso do sistema", Icone::Aviso);
        return kSaidaFalhaInicio;
    }
    if (!guarda.Primeira()) {
        caixas.Mostrar("Já existe uma sessão do velmora Revorar OZO em execução.", "Aviso do sistema", Icone::Aviso);
        return kSaidaSegundaCopia;
    }

    // What a killed earlier run left half-built (this copy holds the lock now).
    if (const int removidos = RemoverTemporariosDaPastaExcel())
        Registrar("Planilhas temporárias abandonadas removidas da pasta Excel: " + std::to_string(removidos));

    RelogioSistema relogio(parada.get());

    // Alerts come first, so that a start-up that fails below is told too.
    std::vector<std::string> avisosAlertas;
    Monitor::Dependencias dep;
    try {
        dep.alertas = AjustesAlertasDoAmbiente(avisosAlertas);
    } catch (const Erro& e) {
        caixas.Mostrar(e.what(), kTituloAviso, Icone::Erro);
        return kSaidaFalhaInicio;
    }
    for (const std::string& aviso : avisosAlertas) Registrar("Alertas: " + aviso);
    for (const std::string& linha : LinhasAjustesEmVigor(*dep.alertas)) Registrar(linha);

    GeradoresPlanilhas geradores;
    dep.mensagens = &caixas;
    dep.relogio = &relogio;
    dep.geradores = &geradores;
    dep.prepararAmbiente = PrepararAmbienteAtualizacao;
    dep.atualizarAplicativo = AtualizarAplicativo;
    dep.parada = parada.get();
    dep.saidaForcada = SaidaForcada;
    Monitor monitor(std::move(dep));
    const Soltar soltar{modo};
    try {
        modo.Iniciar(monitor);
    } catch (const FimDoPrograma& fim) {
        if (fim.entregueAoAtualizador) return kSaidaFalhaInicio;  // the updater goes on from here: no alert
        monitor.InicioFalhou(std::chrono::seconds(10));
        return kSaidaFalhaInicio;
    }
    // Only a stop ends the loop (a signal during start-up skips it). The
    // pass leaves (or the process is ended for it, see Monitor::Parar), and
    // with it its temporaries.
    if (!parada->Pedido()) {
        // A start-up error that the general handling showed leaves a monitor that never publishes.
        if (!monitor.Ciclo()) {
            if (!modo.SegueSemCiclo()) {
                monitor.InicioFalhou(std::chrono::seconds(10));
                return kSaidaFalhaInicio;
            }
            monitor.InicioFalhou(std::chrono::seconds(0));
        } else {
            monitor.Iniciou();
        }
        modo.Mostrar();
        QCoreApplication::exec();
    }
    monitor.Parar();
    Terminar(std::chrono::milliseconds(500));
}

}  // namespace revorar
