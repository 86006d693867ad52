#pragma once
// The main window: a view of the Monitor (app/monitor/monitor.h), which owns
// the connection, the pass, the timer and the start-up order. The window
// puts up the notification-area icon first, then runs the Monitor's
// start-up steps, and shows what the Monitor tells it: the panel of
// monitored reports, the report in progress and its note, the state, the
// version and the failures; "Publicar Agora" and a refresh go to the
// Monitor. It hides behind the icon instead of closing.
#include <QIcon>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/monitor/falhas_relatorios.h"
#include "app/monitor/monitor.h"
#include "app/monitor/vista.h"

class QLabel;
class QMenu;
class QPushButton;
class QGroupBox;
class QTableView;
class QStandardItemModel;
class QTimer;

namespace revorar {

class Bandeja;

class TfrmPrincipal : public QWidget, public VistaMonitor {
public:
    explicit TfrmPrincipal(Monitor& monitor);
    ~TfrmPrincipal() override;

    // The start-up sequence: the notification icon, then the Monitor's
    // steps, strictly in order. A step that ends the program ends it with
    // FimDoPrograma; any other error is shown by the general error handling
    // and the remaining steps do not run.
    void FormCreate();

    // Panel operations (the Monitor's view).
    void ExibirVersao(const std::string& versao, const std::string& ativoDesde) override;
    void CriarGrade() override;
    void SituacaoMonitor(Situacao situacao) override;
    void MostrarPlanilha(const std::string& nome) override;
    void MostrarObservacao(const std::string& texto) override;
    // The rows read by the pass's thread; none when the read failed, and
    // then the grid shows no rows rather than rows that may be out of date.
    void MostrarGrade(const std::optional<std::vector<LinhaGrade>>& linhas) override;
    // Kept until the report's next success: a mark and a tooltip on its row,
    // the count in the tray.
    void InformarResultado(const ResultadoRelatorio& resultado) override;

    // Asked of the Monitor: the version labels again, a refresh of the grid.
    void ExibirVersao();
    void AtualizarGrade();
    const FalhasRelatorios& Falhas() const { return monitor_.Falhas(); }

    // Window behaviour.
    void pmnuiOpenClick();
    void BitBtn1Click();
    void btnPublicarClick();
    void Timer1Timer();

    // "Histórico": the recent attempts of a report (0: of every report), in a window of its own.
    void AbrirHistorico(int idRelatorio);
    QWidget* Historico() const { return historico_; }
    // "Testar destino": the report's destination checked without publishing, in a dialog.
    void AbrirTesteDestino(int idRelatorio);
    QWidget* TesteDestino() const { return testeDestino_; }
    // The context menu of the grid's row `linha` ("Testar destino"), owned by the caller.
    QMenu* MenuDaLinha(int linha);

    // The report id of the grid's current row (hidden column 0), 0 when none.
    int IdSelecionado() const;

    // For the program entry and the tests.
    Monitor& MonitorDaJanela() { return monitor_; }
    QTimer* Timer1() const { return monitor_.Timer1(); }
    Bandeja* BandejaIcone() const { return bandeja_.get(); }
    bool GradeCriada() const { return gradeCriada_; }
    CicloPublicacao* Ciclo() const { return monitor_.Ciclo(); }
    // Until the pass's thread has nothing left to do and what it handed
    // the window has been shown (tests and probes).
    void AguardarTrabalho() { monitor_.AguardarTrabalho(); }

protected:
    void closeEvent(QCloseEvent* evento) override;
    void showEvent(QShowEvent* evento) override;

private:
    void MontarControles();
    void Guardado(const std::function<void()>& acao);  // event handlers: errors go to the general handling
    // The failures on the grid's rows and in the tray, and the tooltips of
    // names too long for their column.
    void MarcarFalhas();
    // A label that shows one line up to the group box's right edge.
    void Cortado(QLabel* rotulo, const std::string& texto, bool dicaSempre);

    Monitor& monitor_;
    bool gradeCriada_ = false;
    std::unique_ptr<Bandeja> bandeja_;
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
    QPointer<QWidget> historico_;
    QPointer<QWidget> testeDestino_;
    // The report's name in the grid, or "todos os relatórios" for 0.
    std::string NomeNaGrade(int idRelatorio) const;
};

}  // namespace revorar
