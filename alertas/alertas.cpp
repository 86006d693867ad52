/*
 * Joins the history's decisions to the deliveries and hands them the outcome of the program's
 * start.
 */
#include "alertas/alertas.h"

namespace revorar {

Alertas::Alertas(AjustesAlertas ajustes, const Relogio& relogio, std::string caminhoHistorico) {
    if (ajustes.Email() || ajustes.Webhook() || !ajustes.pulso.empty())
        remetente_ = std::make_unique<Remetente>(ajustes, caminhoHistorico, [&relogio] { return relogio.Agora(); });
    // Built after the sender because it receives its raw pointer, which is null when no channel is
    // set.
    vigia_ = std::make_unique<Vigia>(ajustes, InstalacaoDestaMaquina(), relogio, remetente_.get(),
                                     std::move(caminhoHistorico));
}

void Alertas::InicioFalhou(const std::string& motivo, std::chrono::milliseconds espera) {
    vigia_->InicioFalhou(motivo);
    if (remetente_) remetente_->Esvaziar(espera);
}

void Alertas::Iniciou() { vigia_->Iniciou(); }

}  // namespace revorar
