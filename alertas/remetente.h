#pragma once
// The thread that delivers alerts and heartbeats, so that a slow or dead
// server never delays a pass or a stop. Alerts are read from the history's
// outbox (on a connection of its own) and marked sent once delivered; a
// failure is a log line and the alert is tried again when its wait is
// over, each time after a longer one. At its start every waiting alert is
// tried at once. Alerts of a channel that is off are left where they are.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "alertas/ajustes_alertas.h"
#include "alertas/envio_alerta.h"
#include "historico/banco_historico.h"
#include "platform/data_hora.h"

namespace revorar {

class CaixaSaida;
struct AlertaGuardado;

class Remetente {
public:
    using Agora = std::function<DataHora()>;
    Remetente(AjustesAlertas ajustes, std::string caminhoHistorico, Agora agora, TemposEnvio tempos = {});
    // Abandons a delivery in progress (it stays in the outbox) and joins.
    ~Remetente();
    Remetente(const Remetente&) = delete;
    Remetente& operator=(const Remetente&) = delete;

    // New alerts are in the outbox.
    void Acordar();
    // After a pass; only the latest waiting heartbeat is sent.
    void Pulso(bool falhou);
    // Waits up to `limite` until nothing is waiting to go out (nor being
    // sent) now; true when the outbox was emptied.
    bool Esvaziar(std::chrono::milliseconds limite);

    // The wait before the next try after `tentativas` failed ones.
    static std::chrono::seconds Espera(int tentativas);

private:
    struct Rodada {
        int restantes = 0;                // still waiting after this round
        std::optional<DataHora> proxima;  // when the next of them is due
    };
    void Laco();
    // One round over the outbox: every waiting alert when `todos`, else those due.
    Rodada Enviar(bool todos);
    void Entregar(CaixaSaida& caixa, const AlertaGuardado& a, const std::function<bool()>& parar, Rodada& r);
    // Onto the file now at the history's path when it was replaced (a
    // damaged one set aside), taking the alerts still waiting in the old one along.
    void Seguir();
    // How long the thread may sleep before it must look at the outbox again.
    std::chrono::milliseconds AteAProxima(const std::optional<DataHora>& proxima) const;

    std::unique_ptr<BancoHistorico> banco_;  // the thread's own connection, opened when first needed
    AjustesAlertas ajustes_;
    std::vector<std::string> canais_;  // the channels that are on
    std::string caminho_;
    Agora agora_;
    TemposEnvio tempos_;
    std::mutex trava_;
    std::condition_variable aviso_;
    bool parar_ = false;
    bool acordado_ = true;  // the first round runs at once
    bool ocupado_ = false;
    bool pendentes_ = true;
    std::optional<bool> pulso_;  // falhou
    std::string ultimoErro_;     // of the outbox, on the thread
    std::thread thread_;
};

}  // namespace revorar
