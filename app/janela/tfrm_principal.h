#pragma once
// The main window: the panel of monitored reports, the start-up sequence and
// the timer. It owns the database connection for the whole process and
// hides behind the notification-area icon instead of closing. Once start-up
// has connected, the connection belongs to the publication pass's thread:
// the window asks that thread for passes and grid refreshes and never waits
// for it.
#include <QIcon>
#include <QPointer>
#include <QWidget>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ciclo/grade.h"
#include "app/ciclo/painel.h"
#include "app/ciclo/tabela_geradores.h"
#include "app/janela/falhas_relatorios.h"
#include "db/caminho_banco.h"
#include "entrega/canais.h"
#include "historico/observador.h"
#include "platform/cancelamento.h"
#include "platform/mensagens.h"
#include "platform/relogio.h"
#include "update/ambiente.h"

class QLabel;
class QPushButton;
class QGroupBox;
class QTableView;
class QStandardItemModel;
class QTimer;

namespace revorar {

class Bandeja;
class CicloPublicacao;
class MensagensEnfileiradas;
class PainelEnfileirado;
class Trabalhador;

inline constexpr const char* kTituloAplicacao = "velmora Revorar OZO";

class TfrmPrincipal : public QWidget, public Painel {
public:
    // What start-up needs from outside: message boxes, the clock, the sheet
    // builders, the database login, and the two steps of the update unit.
    struct Dependencias {
        Mensagens* mensagens = nullptr;
        Relogio* relogio = nullptr;
        const TabelaGeradores* geradores = nullptr;
        Credenciais credenciais;
        AjustesBanco ajustesBanco;
        // The update environment, from the server ini file the connection
        // probe finds, is handed to the update step.
        std::function<AmbienteAtualizacao(const std::string& arquivoIniServidor)> prepararAmbiente;
        std::function<void(const AmbienteAtualizacao&, Conexao&, Mensagens&)> atualizarAplicativo;
        // The program's stop request (the window makes its own when none).
        Cancelamento* parada = nullptr;
        // Ends the process at once; called when the pass's thread does not
        // end in time after a stop. Without it the window waits for it.
        std::function<void()> saidaForcada;
        // Keeps the run history and raises the alerts; may be null.
        ObservadorCiclo* observador = nullptr;
        // The delivery channels' settings, read at the start.
        AjustesEntrega entrega;
    };

    explicit TfrmPrincipal(Dependencias dependencias);
    ~TfrmPrincipal() override;

    // The start-up sequence, strictly in order. A step that ends the program
    // (ErroInicio, shown here first, or FimDoPrograma) ends it with
    // FimDoPrograma; any other error is shown by the general error handling
    // and the remaining steps do not run.
    void FormCreate();

    // Panel operations.
    void SituacaoMonitor(Situacao situacao) override;
    void MostrarPlanilha(const std::string& nome) override;
    void MostrarObservacao(const std::string& texto) override;
    void ProcessarMensagens() override;
    // Asks the pass's thread for the list; the rows arrive in MostrarGrade.
    void AtualizarGrade() override;
    void CriarGrade();
    void ExibirVersao();
    // The rows read by the pass's thread; none when the read failed, and
    // then the grid shows no rows rather than rows that may be out of date.
    void MostrarGrade(const std::optional<std::vector<LinhaGrade>>& linhas);
    // Kept until the report's next success: a mark and a tooltip on its row,
    // the count in the tray.
    void InformarResultado(const ResultadoRelatorio& resultado) override;
    const FalhasRelatorios& Falhas() const { return falhas_; }

    // Window behaviour.
    void pmnuiOpenClick();
    void BitBtn1Click();
    void btnPublicarClick();
    void Timer1Timer();

    // "Histórico": the recent attempts of a report (0: of every report), in a window of its own.
    void AbrirHistorico(int idRelatorio);
    QWidget* Historico() const { return historico_; }

    // The report id of the grid's current row (hidden column 0), 0 when none.
    int IdSelecionado() const;

    // For the program entry and the tests.
    BancoDados& Banco() { return banco_; }
    QTimer* Timer1() const { return timer1_; }
    Bandeja* BandejaIcone() const { return bandeja_.get(); }
    bool GradeCriada() const { return gradeCriada_; }
    CicloPublicacao* Ciclo() const { return ciclo_.get(); }
    // Until the pass's thread has nothing left to do and what it handed
    // the window has been shown (tests and probes).
    void AguardarTrabalho();

    // The application's general error handling: a box with the error's text.
    void ErroGeral(const std::exception& e);

    // Stops the pass's thread, giving it a short while to leave; when it
    // does not, logs so and ends the process through `saidaForcada`.
    void PararTrabalho();

protected:
    void closeEvent(QCloseEvent* evento) override;
    void showEvent(QShowEvent* evento) override;

private:
    void MontarControles();
    void Guardado(const std::function<void()>& acao);  // event handlers: errors go to ErroGeral
    void IniciarTrabalho();
    // Runs `acao` on the pass's thread; its errors reach ErroGeral.
    void NoTrabalho(std::function<void()> acao);
    // The failures on the grid's rows and in the tray, and the tooltips of
    // names too long for their column.
    void MarcarFalhas();
    // A label that shows one line up to the group box's right edge.
    void Cortado(QLabel* rotulo, const std::string& texto, bool dicaSempre);
    // Says, once a minute, that a database call has not returned.
    void VigiarBanco();

    Dependencias dep_;
    std::unique_ptr<Cancelamento> paradaPropria_;
    Cancelamento* parada_;
    BancoDados banco_;
    bool gradeCriada_ = false;
    std::unique_ptr<Trabalhador> trabalhador_;
    std::unique_ptr<PainelEnfileirado> painelTrabalho_;
    std::unique_ptr<MensagensEnfileiradas> mensagensTrabalho_;
    std::unique_ptr<CicloPublicacao> ciclo_;
    int ganchoCancelar_ = 0;
    std::unique_ptr<Bandeja> bandeja_;
    FalhasRelatorios falhas_;
    QIcon marcaFalha_;

    QGroupBox* groupBox1_ = nullptr;
    QTableView* dbGridProcessos_ = nullptr;
    QStandardItemModel* dsGrid_ = nullptr;
    QLabel* lblPlanilhaProcessamento_ = nullptr;
    QLabel* lblObservacoes_ = nullptr;
    QLabel* lblVersao_ = nullptr;
    QLabel* lblAtivo_ = nullptr;
    QLabel* lblSituacao_ = nullptr;
    QPushButton* btnPublicar_ = nullptr;
    QPushButton* bitBtn1_ = nullptr;
    QTimer* timer1_ = nullptr;
    QTimer* vigiaBanco_ = nullptr;
    QPointer<QWidget> historico_;
    std::optional<std::chrono::steady_clock::time_point> ultimoAvisoBanco_;
};

}  // namespace revorar
