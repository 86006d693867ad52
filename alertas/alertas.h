#pragma once
// The program's alerts as one piece: the history and its decisions (Vigia)
// on the pass's thread, the deliveries on a thread of their own (Remetente,
// started only when a channel is set).
#include <chrono>
#include <memory>
#include <string>

#include "alertas/ajustes_alertas.h"
#include "alertas/remetente.h"
#include "alertas/vigia.h"

namespace revorar {

class Alertas {
public:
    Alertas(AjustesAlertas ajustes, const Relogio& relogio, std::string caminhoHistorico = CaminhoHistorico());
    ObservadorCiclo& Observador() { return *vigia_; }
    // The start-up failed: counted (failed starts in a row, across runs),
    // and when it deserves a message, the message is stored and given up
    // to `espera` to go out before the program ends (else the next start
    // sends it). Not for the hand-over to the updater, which is no failure.
    void InicioFalhou(const std::string& motivo, std::chrono::milliseconds espera);
    // The start-up went through: after failed ones, one message says so.
    void Iniciou();

private:
    std::unique_ptr<Remetente> remetente_;
    std::unique_ptr<Vigia> vigia_;
};

}  // namespace revorar
