#pragma once
// The monitor's life without widgets: the start-up steps in their order,
// the one database connection, the publication pass's thread and its
// cycle, Timer1, the watch on a database that does not answer, the memory
// of failed reports, the run history and the alerts, and what a service
// manager is told. A view (the window) shows its state and forwards
// "Publicar Agora"; without one (--servico) the log says everything. It
// lives on the event loop's thread (a QCoreApplication's or a
// QApplication's), which it never blocks once started: the connection
// belongs to the pass's thread from then on.
#include <QObject>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "alertas/ajustes_alertas.h"
#include "app/ciclo/grade.h"
#include "app/ciclo/painel.h"
#include "app/ciclo/tabela_geradores.h"
#include "app/monitor/falhas_relatorios.h"
#include "app/monitor/teste_em_curso.h"
#include "db/caminho_banco.h"
#include "entrega/canais.h"
#include "platform/ajustes.h"
#include "platform/aviso_servico.h"
#include "platform/cancelamento.h"
#include "platform/mensagens.h"
#include "platform/relogio.h"
#include "update/ambiente.h"

class QTimer;

namespace revorar {

class Alertas;
class CicloPublicacao;
class MensagensEnfileiradas;
class ObservadorEnfileirado;
class PainelEnfileirado;
class Trabalhador;
class VistaMonitor;

inline constexpr const char* kTituloAplicacao = "velmora Revorar OZO";

class Monitor {
public:
    // What start-up needs from outside: message boxes (the window's, or log
    // lines), the clock, the sheet builders, the database login, the two
    // steps of the update unit, the program's stop, and the settings.
    struct Dependencias {
        Mensagens* mensagens = nullptr;
        Relogio* relogio = nullptr;
        const TabelaGeradores* geradores = nullptr;
        // Read from the settings as the first start-up step when not given.
        std::optional<Credenciais> credenciais;
        AjustesBanco ajustesBanco = AjustesBancoDoAmbiente();
        int intervaloMs = static_cast<int>(NumeroAjuste("REVORAR_INTERVALO_MS"));
        // How often the note that the database does not answer is repeated.
        int repeticaoAvisoMs = static_cast<int>(NumeroAjuste("REVORAR_REPETICAO_AVISO_MS"));
        // The update environment, from the server ini file the connection
        // probe finds, is handed to the update step.
        std::function<AmbienteAtualizacao(const std::string& arquivoIniServidor)> prepararAmbiente;
        std::function<void(const AmbienteAtualizacao&, Conexao&, Mensagens&)> atualizarAplicativo;
        // The program's stop request (the Monitor makes its own when none).
        Cancelamento* parada = nullptr;
        // Ends the process at once; called when the pass's thread does not
        // end in time after a stop. Without it the Monitor waits for it.
        std::function<void()> saidaForcada;
        // The run history and the alerts; none without them (tests of the window).
        std::optional<AjustesAlertas> alertas;
        // The delivery channels' settings; read from the settings as a
        // start-up step when not given.
        std::optional<AjustesEntrega> entrega;
    };

    explicit Monitor(Dependencias dependencias);
    ~Monitor();
    Monitor(const Monitor&) = delete;
    Monitor& operator=(const Monitor&) = delete;

    // The view that shows the Monitor; null for none. Set before Iniciar.
    void DefinirVista(VistaMonitor* vista) { vista_ = vista; }

    // The start-up sequence from its step 2, strictly in order (a view puts
    // its notification icon first). A step that ends the program (ErroInicio,
    // shown first, or FimDoPrograma) ends it with FimDoPrograma; any other
    // error goes to the general error handling and the remaining steps do
    // not run (Ciclo() stays null).
    void Iniciar();
    // Start-up step 2 on the view: the program's version and the start time.
    void ExibirVersao();

    // Timer1's tick.
    void Timer1Timer();
    // "Publicar Agora" with the report id of the grid's current row (0: none).
    void PublicarAgora(int idRelatorio);
    // Asks the pass's thread for the grid's list; it arrives in the view.
    void AtualizarGrade();

    // The application's general error handling: a box with the error's text.
    void ErroGeral(const std::exception& e);
    // Raises the alert that the start-up failed, with the text of the last
    // box, and gives it up to `espera` to go out.
    void InicioFalhou(std::chrono::milliseconds espera);
    // The start-up reached the timer: the alerts say the monitor runs again.
    void Iniciou();
    // The stop: tells the service manager, stops the timers and the pass's
    // thread, giving it a short while to leave; when it does not, logs so
    // and ends the process through `saidaForcada`.
    void Parar();

    // Until the pass's thread has nothing left to do and what it handed
    // over has been shown (tests and probes).
    void AguardarTrabalho();

    // Report `idRelatorio`'s destination checked on a thread and a database
    // connection of its own, with the delivery settings in force; the
    // callbacks come on that thread. Before the database was reached at
    // start-up, the end comes at once, saying so.
    std::unique_ptr<TesteEmCurso> TestarDestino(int idRelatorio, TesteEmCurso::Retornos retornos);

    QTimer* Timer1() const { return timer1_; }
    bool GradeCriada() const { return gradeCriada_; }
    CicloPublicacao* Ciclo() const { return ciclo_.get(); }
    const FalhasRelatorios& Falhas() const { return falhas_; }
    BancoDados& Banco() { return banco_; }
    Mensagens& Caixas() { return lembradas_; }

    // Where the pass's thread queues its calls to the ones below.
    QObject* Contexto() { return &contexto_; }
    void SituacaoMonitor(Situacao situacao);
    void MostrarPlanilha(const std::string& nome);
    void MostrarObservacao(const std::string& texto);
    void MostrarGrade(const std::optional<std::vector<LinhaGrade>>& linhas);
    void InformarResultado(const ResultadoRelatorio& resultado);
    void BancoInacessivel(const std::string& nota);
    void FimPasso(bool falhou);

private:
    // Keeps the last box's text: what a failed start-up tells the alerts.
    class MensagensLembradas : public Mensagens {
    public:
        explicit MensagensLembradas(Mensagens* destino) : destino_(destino) {}
        void Mostrar(const std::string& texto, const std::string& titulo, Icone icone) override;
        std::string ultima;

    private:
        Mensagens* destino_;
    };

    void IniciarTrabalho();
    void CriarGrade();
    // Runs `acao` on the pass's thread; its errors reach the general error handling.
    void NoTrabalho(std::function<void()> acao);
    // Says, once a repetition, that a database call has not returned.
    void VigiarBanco();
    // Feeds the service manager's watchdog while work moves on.
    void AlimentarVigia();
    // Runs a timer's handler under the general error handling.
    void Guardado(const std::function<void()>& acao);

    Dependencias dep_;
    MensagensLembradas lembradas_;
    std::unique_ptr<Cancelamento> paradaPropria_;
    Cancelamento* parada_;
    std::unique_ptr<Alertas> alertas_;
    AvisoServico aviso_;
    BancoDados banco_;
    bool gradeCriada_ = false;
    std::unique_ptr<Trabalhador> trabalhador_;
    std::unique_ptr<PainelEnfileirado> painelTrabalho_;
    std::unique_ptr<MensagensEnfileiradas> mensagensTrabalho_;
    std::unique_ptr<ObservadorEnfileirado> observadorTrabalho_;
    std::unique_ptr<CicloPublicacao> ciclo_;
    int ganchoCancelar_ = 0;
    FalhasRelatorios falhas_;
    std::string caminhoBanco_;  // as the start-up found it, for a destination's check
    std::vector<int> ativos_;   // the active reports' ids, as the last grid read listed them
    std::string semBanco_;      // the note of a pass that could not reach the database
    VistaMonitor* vista_ = nullptr;

    QObject contexto_;  // owns the timers; queued calls die with it
    QTimer* timer1_ = nullptr;
    QTimer* vigiaBanco_ = nullptr;
    QTimer* vigiaServico_ = nullptr;
    std::optional<std::chrono::steady_clock::time_point> ultimoAvisoBanco_;
    uint64_t progressoVisto_ = 0;
    std::chrono::steady_clock::time_point progressoEm_;
};

}  // namespace revorar
