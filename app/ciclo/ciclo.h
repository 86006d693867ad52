#pragma once
// The publication cycle: every minute (and on "Publicar Agora") one pass
// walks the active reports, builds each due report's sheet with the builder
// of its kind, hands it to delivery (entrega/) and, when it arrived whole,
// schedules the next publication. Plain C++ on a thread of its own (see
// Trabalhador); the Monitor hands in the connection, the panel, the clock,
// the sheet builders, the message boxes and the program's stop request.
#include <memory>
#include <optional>
#include <string>

#include "app/ciclo/painel.h"
#include "app/ciclo/tabela_geradores.h"
#include "entrega/canais.h"
#include "historico/observador.h"
#include "platform/cancelamento.h"
#include "platform/data_hora.h"
#include "platform/mensagens.h"
#include "platform/relogio.h"

namespace revorar {

class Conexao;

inline constexpr const char* kMsgFaltouMeses = "Faltou informar a qtde de meses para publicação";
inline constexpr const char* kMsgNenhumaPlanilha = "Nenhuma planilha selecionada";
// The failure kept for a report whose upload ended without a schedule and without a note.
inline constexpr const char* kMsgNaoEnviada = "A planilha não foi enviada.";

// The statements of the cycle, exactly as the ERP's peers expect them.
std::string SqlRelatoriosAtivos();
std::string SqlPublicacaoImediata(int idRelatorio);
// The report's row read again for its upload.
std::string SqlRelatorioParaEnvio(int idRelatorio);
std::string SqlProximaPublicacao(int idRelatorio, DataHora proxima);

class CicloPublicacao {
public:
    // A stop asked on `parada` ends a pass at its next wait or message point
    // (Interrompido) and cuts a transfer short; the report stays due.
    CicloPublicacao(Conexao& conexao, Painel& painel, Relogio& relogio, const TabelaGeradores& geradores,
                    Mensagens& mensagens, Cancelamento* parada = nullptr);

    // Timer1's tick: a pass, or nothing when a pass is running.
    void Timer1Timer();
    // "Publicar Agora" with the report id of the grid's current row (0: no
    // row). Stamps the report as due, refreshes the grid and runs a pass;
    // during a pass the stamp is made at once and one more pass follows the
    // running one.
    void btnPublicarClick(int idRelatorio);

    // One pass. Called while a pass runs, it queues exactly one more, which
    // starts when the running one ends. Errors outside the per-report guard
    // end the pass and reach the caller (after a queued pass has run).
    void PublicarRelatorios();
    bool EmAndamento() const { return emAndamento_; }

    void AgendarPublicacaoImediata(int idRelatorio);
    // Reads the report's row again (its name, publication hour and
    // destination as they stand now), hands the workbook `arquivo` of
    // `relatorio` to delivery and, when it arrived whole, schedules the
    // report. Delivery failures, and a destination refused as read again,
    // end in lblObservacoes; a missing file, or a workbook built under a
    // name the row no longer has, sends nothing (the report stays due); a
    // failed read of the row and a local file another program holds locked
    // fail to the caller.
    void EnviarPlanilhaFTP(const Relatorio& relatorio, const std::string& arquivo);
    void AgendarProximaPublicacao(int idRelatorio, DataHora proxima);

    // The channels' settings (tests shorten the FTP family's limits).
    AjustesEntrega Entrega;
    // Told of every attempt and pass (the run history, the alerts); may be null.
    ObservadorCiclo* Observador = nullptr;

private:
    void Passo();
    // One row of the pass: the checks, the build, the delivery.
    void Publicar(const Relatorio& relatorio);
    // The report's destination as its channel read it: read once for the
    // report, again only when its row changed meanwhile.
    const Canal& DestinoDe(const Relatorio& relatorio);
    // A note (logged), the report's outcome, and pending events: a report
    // left at a check before its sheet is built.
    void Recusar(const Relatorio& relatorio, const std::string& nota, bool informar);
    // The 3-second wait; a stop asked meanwhile leaves the pass.
    void Aguardar(int milissegundos);
    bool ConexaoPronta();
    // lblObservacoes, and a log line unless the caller writes its own. A
    // note is also what a failing report's attempt keeps as its reason.
    void Observar(const std::string& texto, bool registrar = true);
    // Hands the panel the outcome of the current report's attempt: published
    // when AgendarProximaPublicacao has run for it, else failed with the
    // last note shown.
    void Resultado(int idRelatorio);

    Conexao& conexao_;
    Painel& painel_;
    Relogio& relogio_;
    const TabelaGeradores& geradores_;
    Mensagens& mensagens_;
    Cancelamento* parada_;
    bool emAndamento_ = false;
    bool pendente_ = false;
    std::string relatorioAtual_;             // for the log lines
    std::string notaRelatorio_;              // the last note of the current report
    std::string ultimaFalha_;                // the pass's last failure note, shown once the pass ends
    bool agendado_ = false;                  // the current report's next publication was written
    Tentativa tentativa_;                    // the current report's attempt, for the observer
    std::optional<PeriodoEntrega> periodo_;  // what the current report's workbook covers
    std::unique_ptr<Canal> canal_;           // DestinoDe's, while Publicar runs
    ColunasDestino colunasCanal_;            // the columns it was read from
    bool falhouNoPasso_ = false;
};

}  // namespace revorar
