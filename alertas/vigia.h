#pragma once
// Keeps the cycle's history and decides what deserves a message: a report
// that failed a set number of passes in a row or is overdue, the database
// silent or out of reach too long, a start-up that failed; then one message
// when it is well again, and a reminder while it is not. Whatever one pass
// has to say goes out as one message, through the outbox to the sending
// thread. A history that cannot be written is a log line, never an error of
// the pass; a damaged file is set aside and a new one started.
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "alertas/ajustes_alertas.h"
#include "alertas/mensagem_alerta.h"
#include "historico/caixa_saida.h"
#include "historico/historico.h"
#include "historico/observador.h"
#include "platform/relogio.h"

namespace revorar {

class Remetente;

class Vigia : public ObservadorCiclo {
public:
    // `remetente` may be null (nothing is woken; the outbox keeps the alerts).
    Vigia(AjustesAlertas ajustes, Instalacao instalacao, const Relogio& relogio, Remetente* remetente,
          std::string caminhoHistorico);

    void FimTentativa(const Tentativa& t) override;
    void BancoInacessivel(const std::string& nota) override;
    void RelatoriosAtivos(const std::vector<RelatorioVisto>& relatorios) override;
    void FimPasso(bool falhou) override;
    void BancoSemResposta(int segundos) override;
    // The monitor could not start: `motivo` is what the user was shown.
    // Counted across runs: one message per cause, a reminder while it
    // lasts, and Iniciou's when a start gets through again.
    void InicioFalhou(const std::string& motivo);
    // The monitor started and monitors.
    void Iniciou();

    // How long an alert waits for a channel that was turned off before it is given up.
    static constexpr int kDiasCanalDesligado = 7;

private:
    // Runs `acao` on the history under the lock; its failures become log lines.
    template <typename F>
    void NoHistorico(const char* oque, F&& acao);
    void Abrir();
    // Queues the message of `eventos` inside `t`, the transaction in which
    // what it announces was recorded, commits both at once and wakes the
    // sending thread.
    void Emitir(const std::vector<EventoAlerta>& eventos, DataHora agora, TransacaoSqlite& t);
    // Once a day: old attempts and sent alerts go, and so do alerts that
    // waited too long for a channel that is off.
    void Podar(DataHora agora);
    // Alerts queued for a channel that is off now: said at the start, given up after kDiasCanalDesligado.
    void CanaisDesligados(DataHora agora, bool dizer);
    // Announces the database's trouble once.
    void BancoComProblema(DataHora desde, const std::string& nota, DataHora agora);

    AjustesAlertas ajustes_;
    Instalacao instalacao_;
    const Relogio& relogio_;
    Remetente* remetente_;
    std::string caminho_;
    std::mutex trava_;
    std::unique_ptr<BancoHistorico> banco_;
    std::unique_ptr<Historico> historico_;
    std::unique_ptr<CaixaSaida> caixa_;
    std::string ultimoErro_;
    std::optional<DataHora> inacessivelDesde_;
    std::optional<DataHora> ultimaPoda_;
};

}  // namespace revorar
