/*
 * Runs one background thread that sends stored alerts and heartbeats, so that callers only set
 * flags and return. Acordar and Pulso change shared state under `trava_` and signal `aviso_`; Laco
 * takes that state, lets go of the lock, sends the heartbeat and then runs Enviar, which passes
 * waiting alerts to Entregar one by one. Each failed delivery is postponed, and the earliest due
 * time decides how long Laco sleeps. The connection `banco_` and `ultimoErro_` are used by the
 * thread alone and need no lock.
 */
#include "alertas/remetente.h"

#include <algorithm>
#include <climits>

#include "historico/caixa_saida.h"
#include "platform/registro.h"

namespace revorar {
namespace {

// The longest the thread sleeps with alerts waiting: their times follow the
// wall clock, which may be set meanwhile.
constexpr std::chrono::milliseconds kOlharDeNovo{5000};

DataHora Mais(DataHora d, std::chrono::seconds s) {
    return DataHora::DeTicks(d.Ticks() + s.count() * DataHora::kTicksPorSegundo);
}

std::string Juntar(const std::vector<std::string>& itens) {
    std::string r;
    for (const std::string& i : itens) r += (r.empty() ? "" : ", ") + i;
    return r;
}

}  // namespace

// Every member is initialised before the body starts the thread, and `canais_` is filled first
// because Laco reads it without the lock.
Remetente::Remetente(AjustesAlertas ajustes, std::string caminhoHistorico, Agora agora, TemposEnvio tempos)
    : ajustes_(std::move(ajustes)), caminho_(std::move(caminhoHistorico)), agora_(std::move(agora)), tempos_(tempos) {
    if (ajustes_.Email()) canais_.emplace_back("email");
    if (ajustes_.Webhook()) canais_.emplace_back("webhook");
    thread_ = std::thread([this] { Laco(); });
}

// The flag is set under the lock so that the thread cannot miss it between testing its condition
// and going to sleep. The join must end before the members the thread uses are destroyed.
Remetente::~Remetente() {
    {
        std::lock_guard lock(trava_);
        parar_ = true;
    }
    aviso_.notify_all();
    thread_.join();
}

void Remetente::Acordar() {
    {
        std::lock_guard lock(trava_);
        acordado_ = true;
        pendentes_ = true;
    }
    aviso_.notify_all();
}

// Sets `acordado_` but not `pendentes_`, so a heartbeat by itself wakes the thread without a read
// of the outbox. A value not yet taken is overwritten.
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
    // All three flags are needed: Laco clears `acordado_` as soon as it takes the work, and from
    // then on `ocupado_` covers the sending that is still going on.
    return aviso_.wait_for(lock, limite, [this] { return !pendentes_ && !ocupado_ && !acordado_; });
}

std::chrono::seconds Remetente::Espera(int tentativas) {
    // 15 s, 30 s, 1 min, ... up to 30 min: a relay that is back soon is
    // used soon, one that is down for a day is not hammered.
    const int passos = std::clamp(tentativas - 1, 0, 7);
    // The clamp bounds the shift for any count: 1 gives 15 s, 3 gives 60 s, 7 gives 960 s, and
    // from 8 on 15 << 7 = 1920 is cut to 1800 s.
    return std::min(std::chrono::seconds(15 << passos), std::chrono::seconds(1800));
}

std::chrono::milliseconds Remetente::AteAProxima(const std::optional<DataHora>& proxima) const {
    if (!proxima) return kOlharDeNovo;
    const int64_t ticks = proxima->Ticks() - agora_().Ticks();
    if (ticks <= 0) return std::chrono::milliseconds(0);
    return std::min(kOlharDeNovo, std::chrono::milliseconds(ticks / (DataHora::kTicksPorSegundo / 1000)));
}

// Throws only when there is no connection to fall back on; Enviar then logs the error and plans
// another look.
void Remetente::Seguir() {
    if (banco_ && !banco_->Substituido()) return;
    std::unique_ptr<BancoHistorico> novo;
    try {
        novo = std::make_unique<BancoHistorico>(caminho_, BancoHistorico::Modo::Uso);
    } catch (const std::exception& e) {
        if (!banco_) throw;
        // The writer sets a damaged file aside and starts a new one; meanwhile the old one serves.
        if (e.what() != ultimoErro_)
            Registrar("O histórico " + caminho_ + " foi trocado e o arquivo novo ainda não pode ser lido (" + e.what() +
                      "); os alertas seguem pelo anterior");
        ultimoErro_ = e.what();
        return;
    }
    if (banco_) {
        std::string levados;
        try {
            CaixaSaida velha(*banco_), nova(*novo);
            // The largest time selects alerts whose retry still lies in the future too; they would
            // otherwise stay behind in the old file.
            const std::vector<AlertaGuardado> esperando = velha.Pendentes(DataHora::DeTicks(INT64_MAX));
            TransacaoSqlite t(novo->Sqlite());
            for (const AlertaGuardado& a : esperando) nova.Copiar(a, agora_());
            t.Confirmar();
            if (esperando.size() == 1) levados = "; 1 que esperava nele foi levado";
            else if (!esperando.empty())
                levados = "; " + std::to_string(esperando.size()) + " que esperavam nele foram levados";
        } catch (const std::exception& e) {
            // A failed copy does not stop the switch, since new alerts are written to the new
            // file.
            levados = std::string("; os que esperavam nele não puderam ser levados (") + e.what() + ")";
        }
        Registrar("O histórico " + caminho_ + " foi trocado: os alertas passam a ser lidos do arquivo novo" + levados);
    }
    // Replaces the old connection last, because the copy above needs both open.
    banco_ = std::move(novo);
}

void Remetente::Entregar(CaixaSaida& caixa, const AlertaGuardado& a, const std::function<bool()>& parar, Rodada& r) {
    const bool email = a.canal == "email";
    const std::string servidor = EnderecoVisivel(email ? ajustes_.smtp : ajustes_.webhook);
    const std::string canal = (email ? "por e-mail (" : "pelo webhook (") + servidor + ")";
    try {
        std::vector<std::string> recusados;
        if (email)
            recusados = EnviarEmail(ajustes_, MontarEmail(ajustes_, a.assunto, a.corpo, agora_()), parar, tempos_);
        else EnviarWebhook(ajustes_, a.corpo, parar, tempos_);
        // Marked only after the send returned without an error, so a failed delivery stays in the
        // outbox.
        caixa.MarcarEnviado(a.id, agora_());
        Registrar("Alerta enviado " + canal + ": " + a.assunto);
        if (!recusados.empty())
            Registrar(std::string(recusados.size() == 1 ? "Destinatário recusado" : "Destinatários recusados") +
                      " pelo servidor de e-mail: " + Juntar(recusados) + "; os demais receberam o alerta");
    } catch (const ErroEnvio& e) {
        // A send cut short by the stop is not counted as a failure: its attempts and due time stay
        // as they were.
        if (parar()) {
            Registrar("Alerta não enviado " + canal + " (fica para o próximo início): " + a.assunto);
            return;
        }
        // An alert with 2 failures behind it is stored with 3 and comes due 60 s from now.
        const int tentativas = a.tentativas + 1;
        const auto espera = Espera(tentativas);
        caixa.Adiar(a.id, tentativas, Mais(agora_(), espera));
        // The server is named once, before the reason.
        std::string motivo = e.what();
        if (motivo.starts_with(servidor + ": ")) motivo.erase(0, servidor.size() + 2);
        Registrar("Alerta não enviado " + canal + ", tentativa " + std::to_string(tentativas) + ": " + motivo +
                  "; nova tentativa em " + std::to_string(espera.count()) + " s");
        ++r.restantes;
    }
}

Remetente::Rodada Remetente::Enviar(bool todos) {
    // Locks `trava_`, which is not recursive, so neither Enviar nor the senders that call this may
    // run with it held.
    const Interromper parar = [this] {
        std::lock_guard lock(trava_);
        return parar_;
    };
    Rodada r;
    try {
        Seguir();
        CaixaSaida caixa(*banco_);
        const std::vector<AlertaGuardado> pendentes = caixa.Pendentes(todos ? DataHora::DeTicks(INT64_MAX) : agora_());
        ultimoErro_.clear();
        for (const AlertaGuardado& a : pendentes) {
            if (parar()) break;
            // A channel turned off since: the alert waits for it (the start said so in the log).
            if (std::find(canais_.begin(), canais_.end(), a.canal) == canais_.end()) continue;
            Entregar(caixa, a, parar, r);
        }
        // Asked only for the channels that are on: the past due time of an alert skipped above
        // would make AteAProxima return 0 again and again.
        r.proxima = caixa.ProximaTentativa(canais_);
    } catch (const std::exception& e) {
        banco_.reset();  // opened again at the next look
        // Said once, not at every look while it lasts.
        if (e.what() != ultimoErro_)
            Registrar(std::string("Os alertas guardados no histórico não puderam ser lidos: ") + e.what());
        ultimoErro_ = e.what();
        // Not a real count: any value above zero keeps `pendentes_` set, so an unreadable outbox
        // is not taken for an empty one.
        r.restantes = 1;
        r.proxima = Mais(agora_(), std::chrono::duration_cast<std::chrono::seconds>(kOlharDeNovo));
    }
    return r;
}

void Remetente::Laco() {
    bool primeira = true;
    std::optional<DataHora> proxima;  // the next retry due, by the clock alerts are stamped with
    for (;;) {
        std::optional<bool> pulso;
        bool novas = false;
        {
            std::unique_lock lock(trava_);
            // A wake-up that came while the thread was busy left `acordado_` set, and its signal
            // is gone; testing the flag first avoids sleeping through it.
            if (!acordado_) aviso_.wait_for(lock, AteAProxima(proxima), [this] { return acordado_ || parar_; });
            if (parar_) break;
            // Flags are taken and cleared under one lock, so whatever is set from here on belongs
            // to the next turn.
            acordado_ = false;
            ocupado_ = true;
            pulso = pulso_;
            pulso_.reset();
            novas = pendentes_;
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
        // A retry comes when its wait is over, whether anything else happens or not.
        const bool vencida = proxima && agora_() >= *proxima;
        std::optional<Rodada> rodada;
        if (!canais_.empty() && (primeira || novas || vencida)) {
            rodada = Enviar(primeira);
            proxima = rodada->proxima;
        }
        primeira = false;
        {
            std::lock_guard lock(trava_);
            ocupado_ = false;
            // Nothing to send at all; or failed ones keep it set, and new ones set it again.
            const bool enviados = rodada && rodada->restantes == 0 && !acordado_;
            // `acordado_` set during the round may mean an alert stored after the outbox was read,
            // so the mark stays for another turn.
            if (canais_.empty() || enviados) pendentes_ = false;
        }
        // Wakes callers of Esvaziar, who wait on the same condition variable as the thread.
        aviso_.notify_all();
    }
}

}  // namespace revorar
