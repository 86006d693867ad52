/*
 * Delivers the outbox's alerts and the heartbeat on one worker thread, started by the constructor
 * and joined by the destructor. Callers only set flags under `trava_` and notify; Laco takes the
 * flags, lets the lock go, sends the heartbeat first and then has Rodada go through the outbox. A
 * round that leaves failed alerts keeps `pendentes_` set, so later looks, some five seconds apart,
 * find those whose retry time has come. `banco_` and `ultimoErro_` are used by the thread alone
 * and need no lock.
 */
#include "alertas/remetente.h"

#include <algorithm>

#include "historico/caixa_saida.h"
#include "platform/registro.h"

namespace revorar {

Remetente::Remetente(AjustesAlertas ajustes, std::string caminhoHistorico, Agora agora, TemposEnvio tempos)
    : ajustes_(std::move(ajustes)), caminho_(std::move(caminhoHistorico)), agora_(std::move(agora)), tempos_(tempos) {
    // Started in the body, after the other members are initialised, because Laco reads them at
    // once.
    thread_ = std::thread([this] { Laco(); });
}

Remetente::~Remetente() {
    {
        // Set under the lock, so that Laco cannot miss it between testing its condition and going
        // to sleep. A delivery under way reads the same flag through its Interromper.
        std::lock_guard lock(trava_);
        parar_ = true;
    }
    aviso_.notify_all();
    thread_.join();
}

void Remetente::Acordar() {
    {
        std::lock_guard lock(trava_);
        // `acordado_` ends the wait in Laco; `pendentes_` makes the round that follows read the
        // outbox.
        acordado_ = true;
        pendentes_ = true;
    }
    aviso_.notify_all();
}

void Remetente::Pulso(bool falhou) {
    if (ajustes_.pulso.empty()) return;
    {
        std::lock_guard lock(trava_);
        pulso_ = falhou;
        acordado_ = true;
    }
    aviso_.notify_all();
}

bool Remetente::Esvaziar(std::chrono::milliseconds limite) {
    std::unique_lock lock(trava_);
    // An alert waiting for its retry time keeps `pendentes_` set, so the call then lasts the whole
    // limit and returns false. `acordado_` covers a wake-up that Laco has not taken yet.
    return aviso_.wait_for(lock, limite, [this] { return !pendentes_ && !ocupado_ && !acordado_; });
}

std::chrono::seconds Remetente::Espera(int tentativas) {
    // 15 s, 30 s, 1 min, ... up to 30 min: a relay that is back soon is
    // used soon, one that is down for a day is not hammered.
    const int passos = std::clamp(tentativas - 1, 0, 7);
    // After 1 failed try 15 << 0 = 15 s, after 4 it is 15 << 3 = 120 s, after 8 it is 15 << 7 =
    // 1920 s, cut to 1800. The clamp keeps the shift between 0 and 7 for any count.
    return std::min(std::chrono::seconds(15 << passos), std::chrono::seconds(1800));
}

int Remetente::Rodada(bool todos) {
    const Interromper parar = [this] {
        std::lock_guard lock(trava_);
        return parar_;
    };
    int restantes = 0;
    try {
        if (!banco_) banco_ = std::make_unique<BancoHistorico>(caminho_, BancoHistorico::Modo::Uso);
        CaixaSaida caixa(*banco_);
        const DataHora agora = agora_();
        const std::vector<AlertaGuardado> pendentes = caixa.Pendentes(todos ? DataHora::DeTicks(INT64_MAX) : agora);
        ultimoErro_.clear();
        for (const AlertaGuardado& a : pendentes) {
            if (parar()) return 1;
            const bool email = a.canal == "email";
            if ((email && !ajustes_.Email()) || (!email && !ajustes_.Webhook())) {
                // The channel was turned off since: nobody can receive it.
                caixa.MarcarEnviado(a.id, agora);
                continue;
            }
            const std::string canal = email ? "por e-mail (" + EnderecoVisivel(ajustes_.smtp) + ")"
                                            : "pelo webhook (" + EnderecoVisivel(ajustes_.webhook) + ")";
            try {
                if (email) EnviarEmail(ajustes_, MontarEmail(ajustes_, a.assunto, a.corpo, agora_()), parar, tempos_);
                else EnviarWebhook(ajustes_, a.corpo, parar, tempos_);
                caixa.MarcarEnviado(a.id, agora_());
                Registrar("Alerta enviado " + canal + ": " + a.assunto);
            } catch (const ErroEnvio& e) {
                // A send cut short by the stop is not counted as a try: the row keeps its count
                // and its retry time.
                if (parar()) {
                    Registrar("Alerta não enviado " + canal + " (fica para o próximo início): " + a.assunto);
                    return 1;
                }
                const int tentativas = a.tentativas + 1;
                const auto espera = Espera(tentativas);
                // The clock is read again because the delivery may have taken long; the wait runs
                // from the failure.
                caixa.Adiar(a.id, tentativas,
                            DataHora::DeTicks(agora_().Ticks() + espera.count() * DataHora::kTicksPorSegundo));
                Registrar("Alerta não enviado " + canal + ", tentativa " + std::to_string(tentativas) + ": " +
                          e.what() + "; nova tentativa em " + std::to_string(espera.count()) + " s");
                ++restantes;
            }
        }
    } catch (const std::exception& e) {
        banco_.reset();  // a file set aside meanwhile is reopened as the new one
        // Said once, not at every look while it lasts.
        if (e.what() != ultimoErro_)
            Registrar(std::string("Os alertas guardados no histórico não puderam ser lidos: ") + e.what());
        ultimoErro_ = e.what();
        return 1;
    }
    return restantes;
}

void Remetente::Laco() {
    bool primeira = true;
    for (;;) {
        std::optional<bool> pulso;
        bool pendentes = false;
        {
            std::unique_lock lock(trava_);
            if (!acordado_) {
                // Waiting alerts are looked at again now and then, for their retry times.
                aviso_.wait_for(lock, std::chrono::seconds(5), [this] { return acordado_ || parar_; });
            }
            if (parar_) break;
            acordado_ = false;
            ocupado_ = true;
            // Taken and cleared under the lock, then sent without it, so callers are not held up
            // by a slow server.
            pulso = pulso_;
            pulso_.reset();
            pendentes = pendentes_;
        }
        if (pulso) {
            const Interromper parar = [this] {
                std::lock_guard lock(trava_);
                return parar_;
            };
            try {
                EnviarPulso(ajustes_, *pulso, parar, tempos_);
            } catch (const ErroEnvio& e) {
                Registrar(std::string("Pulso não enviado: ") + e.what());
            }
        }
        int restantes = 0;
        // The first round runs even with both channels off, so that alerts left by an earlier run
        // are marked and do not pile up.
        if (pendentes && (ajustes_.Email() || ajustes_.Webhook() || primeira)) restantes = Rodada(primeira);
        primeira = false;
        {
            std::lock_guard lock(trava_);
            ocupado_ = false;
            // Failed ones keep the outbox looked at; new ones set it again.
            if (restantes == 0 && !acordado_) pendentes_ = false;
        }
        aviso_.notify_all();
    }
}

}  // namespace revorar
