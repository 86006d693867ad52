/*
 * Records the cycle's history and turns changes of state into alerts queued for sending. Work on
 * the database goes through NoHistorico, which holds `trava_`, opens the file when needed and
 * turns errors of that work into log lines. Inside it, current facts are compared with the
 * situation stored under a key for the database, the start-up or a report: a change to failing or
 * back gives an event, and a lasting failure of a report or of the start-up gives reminders.
 * Emitir commits the new situation together with its message and only then wakes the sender.
 */
#include "alertas/vigia.h"

#include <climits>

#include "alertas/remetente.h"
#include "platform/registro.h"
#include "platform/texto.h"

namespace revorar {
namespace {

// These keys are stored with the situations, so a renamed one would no longer find what an earlier
// run announced and would announce it again.
constexpr const char* kChaveBanco = "banco";
constexpr const char* kChaveInicio = "inicio";
// The newest attempts of each report survive any pruning by age, so a clock
// that jumped ahead leaves every report its recent story.
constexpr int kTentativasMantidas = 100;
// Report 7 gets "relatorio:7"; the prefix keeps report keys apart from the two fixed ones.
std::string ChaveRelatorio(int id) { return "relatorio:" + std::to_string(id); }

// Negative seconds go back in time, which BancoSemResposta relies on.
DataHora Mais(DataHora d, int64_t segundos) {
    return DataHora::DeTicks(d.Ticks() + segundos * DataHora::kTicksPorSegundo);
}

}  // namespace

Vigia::Vigia(AjustesAlertas ajustes, Instalacao instalacao, const Relogio& relogio, Remetente* remetente,
             std::string caminhoHistorico)
    : ajustes_(std::move(ajustes)),
      instalacao_(std::move(instalacao)),
      relogio_(relogio),
      remetente_(remetente),
      caminho_(std::move(caminhoHistorico)) {
    // Opens the history at once, so a damaged or unusable file shows up in the log at the start
    // and not at the first attempt.
    NoHistorico("abrir", [this] { CanaisDesligados(relogio_.Agora(), true); });
}

// Both helpers are built on `*banco_`, so it is created first here and released last wherever the
// three are reset.
void Vigia::Abrir() {
    if (banco_) return;
    banco_ = std::make_unique<BancoHistorico>(caminho_, BancoHistorico::Modo::Escrita);
    historico_ = std::make_unique<Historico>(*banco_);
    caixa_ = std::make_unique<CaixaSaida>(*banco_);
}

// `acao` may run twice from its beginning, the second time on a fresh file, so it must not depend
// on having run only once. It must not call NoHistorico again either, directly or through a public
// method, because the mutex is not recursive.
template <typename F>
void Vigia::NoHistorico(const char* oque, F&& acao) {
    std::lock_guard lock(trava_);
    if (banco_ && banco_->Substituido()) {
        // Writing on would fill a file nobody reads; the one there now is
        // opened (and set aside if damaged).
        Registrar("O histórico " + caminho_ +
                  " foi trocado ou removido por outro programa; o arquivo que está lá agora passa a ser usado");
        caixa_.reset();
        historico_.reset();
        banco_.reset();
    }
    for (int vez = 0; vez < 2; ++vez) {
        try {
            Abrir();
            acao();
            // A success clears the remembered text, so the same error is logged again if it
            // returns later.
            ultimoErro_.clear();
            return;
        } catch (const ErroSqlite& e) {
            // Unwinding has already ended any transaction of `acao`, so the connection can be
            // closed. It must be closed before the file is moved aside, and the next call opens it
            // again.
            caixa_.reset();
            historico_.reset();
            banco_.reset();
            // Only the first turn may replace the file; corruption in the second falls through to
            // the log line below, so files are not set aside in a loop.
            if (e.Corrompido() && vez == 0) {
                // The new file starts empty; the old one is kept for whoever wants to look.
                const std::string destino = BancoHistorico::Afastar(caminho_);
                Registrar("O histórico " + caminho_ + " está corrompido (" + e.what() + "); foi movido para " +
                          destino + " e um novo foi iniciado");
                continue;
            }
            // While the same error lasts, only its first occurrence is logged.
            if (ultimoErro_ != e.what())
                Registrar(std::string("O histórico não pôde ser usado (") + oque + "): " + e.what() +
                          "; a publicação continua");
            ultimoErro_ = e.what();
            return;
        } catch (const std::exception& e) {
            if (ultimoErro_ != e.what())
                Registrar(std::string("O histórico não pôde ser usado (") + oque + "): " + e.what() +
                          "; a publicação continua");
            ultimoErro_ = e.what();
            return;
        }
    }
}

void Vigia::FimTentativa(const Tentativa& t) {
    NoHistorico("gravar a tentativa", [&] { historico_->Gravar(t); });
}

void Vigia::RelatoriosAtivos(const std::vector<RelatorioVisto>& relatorios) {
    NoHistorico("gravar os relatórios", [&] { historico_->GravarRelatorios(relatorios, relogio_.Agora()); });
}

// Callers have already written the new situation inside `t`, and this commits it. An exception
// before the commit leaves both the situation and the message unwritten.
void Vigia::Emitir(const std::vector<EventoAlerta>& eventos, DataHora agora, TransacaoSqlite& t) {
    if (eventos.empty()) {
        // Committed even with nothing to announce, because InicioFalhou has its updated count in
        // the transaction.
        t.Confirmar();
        return;
    }
    const MensagemAlerta m = ComporAlerta(instalacao_, eventos, agora);
    std::string canais;
    if (ajustes_.Email()) {
        // Each channel gets a row of its own with its own body, plain text here and JSON for the
        // webhook, so one can fail and be retried without the other.
        caixa_->Guardar({0, agora, "email", m.assunto, m.corpo, 0}, agora);
        canais = "e-mail";
    }
    if (ajustes_.Webhook()) {
        caixa_->Guardar({0, agora, "webhook", m.assunto, m.json, 0}, agora);
        canais += canais.empty() ? "webhook" : " e webhook";
    }
    // Must come before Acordar: the sender reads through another connection and would not see rows
    // that are not yet committed.
    t.Confirmar();
    Registrar("Alerta: " + m.assunto +
              (canais.empty() ? " (nenhum e-mail nem webhook configurado)" : " (" + canais + ")"));
    // With no channel on, nothing was queued and the log line is the only notice, yet the
    // situation counts as announced.
    if (remetente_ && !canais.empty()) remetente_->Acordar();
}

void Vigia::CanaisDesligados(DataHora agora, bool dizer) {
    struct Esperando {
        int n = 0;
        std::string maisAntigo;
    } porCanal[2];
    for (const AlertaGuardado& a : caixa_->Pendentes(DataHora::DeTicks(INT64_MAX))) {
        const bool email = a.canal == "email";
        // Any channel other than "email" is treated as the webhook.
        if (email ? ajustes_.Email() : ajustes_.Webhook()) continue;
        const char* canal = email ? "pelo e-mail" : "pelo webhook";
        // Counted from the alert's creation, not from when the channel was turned off: one created
        // on the 1st at 10:00 is dropped by the first check from the 8th at 10:00 on.
        if (agora >= a.criado.MaisDias(kDiasCanalDesligado)) {
            caixa_->Descartar(a.id);
            Registrar("Alerta descartado: esperou " + std::to_string(kDiasCanalDesligado) + " dias " + canal +
                      ", que continua desligado: " + a.assunto + " (de " + a.criado.Formatar("dd/mm/yyyy hh:nn") + ")");
            continue;
        }
        Esperando& e = porCanal[email ? 0 : 1];
        // The first alert met is reported as the oldest, which relies on the order Pendentes
        // returns.
        if (e.n++ == 0) e.maisAntigo = a.assunto + " (de " + a.criado.Formatar("dd/mm/yyyy hh:nn") + ")";
    }
    // The daily call from Podar only discards; the summary of what still waits is logged at the
    // start.
    if (!dizer) return;
    for (int i = 0; i < 2; ++i) {
        const Esperando& e = porCanal[i];
        if (e.n == 0) continue;
        const bool um = e.n == 1;
        const std::string dias = std::to_string(kDiasCanalDesligado);
        Registrar(
            (um ? std::string("1 alerta espera ") : std::to_string(e.n) + " alertas esperam ") +
            (i == 0 ? "pelo e-mail (REVORAR_ALERTA_SMTP e REVORAR_ALERTA_PARA)"
                    : "pelo webhook (REVORAR_ALERTA_WEBHOOK)") +
            ", que está desligado: " +
            (um ? "fica guardado até ele voltar a ser configurado e é descartado " + dias + " dias depois de criado"
                : "ficam guardados até ele voltar a ser configurado e são descartados " + dias +
                      " dias depois de criados") +
            "; o mais antigo: " + e.maisAntigo);
    }
}

// `ultimaPoda_` lives in memory, so the first pass after each start prunes. After a pruning on
// Monday at 10:00, passes skip it until Tuesday at 10:00.
void Vigia::Podar(DataHora agora) {
    // Also when the clock went back: pruning by age keeps the newest rows anyway.
    if (ultimaPoda_ && agora < ultimaPoda_->MaisDias(1) && agora >= *ultimaPoda_) return;
    // Set before the work, so a pruning that throws is tried again a day later and does not cut
    // short the evaluation of every pass.
    ultimaPoda_ = agora;
    const int64_t n = historico_->Podar(agora.MaisDias(-ajustes_.historicoDias), kTentativasMantidas);
    if (n > 0)
        Registrar("Histórico: " + Quantidade(n, "tentativa", "tentativas") + " com mais de " +
                  Quantidade(ajustes_.historicoDias, "dia", "dias") + (n == 1 ? " apagada" : " apagadas"));
    CanaisDesligados(agora, false);
}

// Shared by BancoInacessivel and BancoSemResposta, whose single key lets only one of them announce
// the same trouble. Must run inside NoHistorico, since it uses `banco_` and `caixa_` directly.
void Vigia::BancoComProblema(DataHora desde, const std::string& nota, DataHora agora) {
    TransacaoSqlite t(banco_->Sqlite());
    const auto s = caixa_->Situacao(kChaveBanco);
    // Leaves without a commit, as nothing has been written. The trouble stays marked until
    // FimPasso clears it, so no reminder follows.
    if (s && s->falhando) return;
    caixa_->GravarSituacao(kChaveBanco, Anunciada(true, agora));
    EventoAlerta e;
    e.tipo = TipoEvento::BancoParado;
    e.desde = desde;
    e.nota = nota;
    Emitir({e}, agora, t);
}

void Vigia::BancoInacessivel(const std::string& nota) {
    // Sent before the history is touched, so the heartbeat goes out even when the history cannot
    // be used.
    if (remetente_) remetente_->Pulso(true);
    NoHistorico("o banco de dados inacessível", [&] {
        const DataHora agora = relogio_.Agora();
        // Only the first failure sets the start. With a limit of 300 s and a first failure at
        // 10:00:00, a call at 10:04:59 stays silent and one at 10:05:00 announces trouble since
        // 10:00:00.
        if (!inacessivelDesde_) inacessivelDesde_ = agora;
        if (agora >= Mais(*inacessivelDesde_, ajustes_.limiteBancoS)) BancoComProblema(*inacessivelDesde_, nota, agora);
    });
}

void Vigia::BancoSemResposta(int segundos) {
    if (segundos < ajustes_.limiteBancoS) return;
    NoHistorico("o banco de dados sem resposta", [&] {
        const DataHora agora = relogio_.Agora();
        // Whole minutes, rounded down, from 120 s on: 119 gives "119 s" and 200 gives "3 min".
        const std::string ha =
            segundos < 120 ? std::to_string(segundos) + " s" : std::to_string(segundos / 60) + " min";
        // The start is worked out backwards: 90 s of silence noticed at 10:05:00 began at
        // 10:03:30.
        BancoComProblema(Mais(agora, -segundos), "O banco de dados não responde há " + ha, agora);
    });
}

void Vigia::InicioFalhou(const std::string& motivo) {
    NoHistorico("o início que falhou", [&] {
        const DataHora agora = relogio_.Agora();
        TransacaoSqlite t(banco_->Sqlite());
        std::optional<SituacaoAlerta> s = caixa_->Situacao(kChaveInicio);
        // Begins a new series when none is open; `primeira` then keeps the time of its first
        // failure through later causes and reminders.
        if (!s || !s->falhando) {
            s = Anunciada(true, agora);
            s->primeira = agora;
        }
        ++s->vezes;
        // A service restarting every few minutes says so once per cause, then every lembreteH hours.
        const bool novo = s->vezes == 1 || s->motivo != motivo;
        // `desde` is the time of the last message, not of the first failure. With 6 hours between
        // reminders and a message at 08:00, the same cause is only logged at 10:00 and gives a
        // reminder from 14:00 on.
        const bool lembrar = !novo && agora >= Mais(s->desde, int64_t{ajustes_.lembreteH} * 3600);
        std::vector<EventoAlerta> eventos;
        if (novo || lembrar) {
            EventoAlerta e;
            e.tipo = novo ? TipoEvento::InicioFalhou : TipoEvento::InicioLembrete;
            e.nota = motivo;
            e.falhas = s->vezes;
            e.desde = s->primeira;
            eventos.push_back(e);
            s->desde = agora;
            s->motivo = motivo;
        } else {
            Registrar("O monitor não iniciou (" + std::to_string(s->vezes) +
                      " vezes seguidas); o alerta já foi dado em " + s->desde.Formatar("dd/mm/yyyy hh:nn"));
        }
        // Saved whether or not a message goes out, so the count survives the end of this process.
        caixa_->GravarSituacao(kChaveInicio, *s);
        Emitir(eventos, agora, t);
    });
}

void Vigia::Iniciou() {
    NoHistorico("o início", [&] {
        const DataHora agora = relogio_.Agora();
        TransacaoSqlite t(banco_->Sqlite());
        const std::optional<SituacaoAlerta> s = caixa_->Situacao(kChaveInicio);
        std::vector<EventoAlerta> eventos;
        // Only a stored failure gives a message; an ordinary start after a good one says nothing.
        if (s && s->falhando) {
            EventoAlerta e;
            e.tipo = TipoEvento::InicioVoltou;
            e.nota = s->motivo;
            e.falhas = s->vezes;
            e.desde = s->primeira;
            eventos.push_back(e);
            caixa_->GravarSituacao(kChaveInicio, Anunciada(false, agora));
        }
        Emitir(eventos, agora, t);
    });
}

void Vigia::FimPasso(bool falhou) {
    if (remetente_) remetente_->Pulso(falhou);
    NoHistorico("avaliar os alertas", [&] {
        const DataHora agora = relogio_.Agora();
        // This and the pruning come before the transaction below, so they are not part of what it
        // commits or drops.
        historico_->MarcarPasso(agora);
        Podar(agora);
        // What is announced and its message are written together: a failed
        // write or a kill in between loses neither alone.
        TransacaoSqlite t(banco_->Sqlite());
        std::vector<EventoAlerta> eventos;
        // The database answered this pass.
        inacessivelDesde_.reset();
        // The stored situation is asked, not `inacessivelDesde_`, so trouble announced before a
        // restart is still closed.
        if (const auto s = caixa_->Situacao(kChaveBanco); s && s->falhando) {
            caixa_->GravarSituacao(kChaveBanco, Anunciada(false, agora));
            EventoAlerta e;
            e.tipo = TipoEvento::BancoVoltou;
            e.desde = agora;
            eventos.push_back(e);
        }
        const int64_t lembrete = int64_t{ajustes_.lembreteH} * 3600;
        for (const ResumoRelatorio& r : historico_->Resumos()) {
            const std::optional<DataHora> proxima = LerDataHoraGrade(r.proxima);
            // A report without a readable next time cannot be overdue. With a tolerance of 30 min,
            // one due at 08:00:00 is still on time at 08:30:00 and overdue after that.
            const bool atrasado = proxima && agora > Mais(*proxima, int64_t{ajustes_.atrasoMin} * 60);
            const bool falhando = r.falhasSeguidas >= ajustes_.falhas || atrasado;
            const std::string chave = ChaveRelatorio(r.id);
            const std::optional<SituacaoAlerta> s = caixa_->Situacao(chave);
            EventoAlerta e;
            e.idRelatorio = r.id;
            e.relatorio = r.nome;
            e.falhas = r.falhasSeguidas;
            e.atrasado = atrasado;
            e.proximaPublicacao = r.proxima;
            if (falhando) {
                const bool novo = !s || !s->falhando;
                // Already announced and too early for a reminder: the stored `desde` must stay
                // untouched, or the reminder would move away with every pass.
                if (!novo && agora < Mais(s->desde, lembrete)) continue;
                e.tipo = novo ? TipoEvento::Falha : TipoEvento::Lembrete;
                // A report that is overdue without recorded failures has no first failure, so its
                // due time stands in for it.
                e.desde = r.falhandoDesde ? r.falhandoDesde : proxima;
                if (r.ultima) {
                    e.nota = r.ultima->nota;
                    if (!r.ultima->servidor.empty()) e.servidor = r.ultima->protocolo + " " + r.ultima->servidor;
                }
                e.proximaTentativa = Mais(agora, ajustes_.intervaloMs / 1000);
                caixa_->GravarSituacao(chave, Anunciada(true, agora));
                eventos.push_back(e);
            } else if (s && s->falhando) {
                // Reached only if the failure was announced; one that ended below the limit of
                // `ajustes_.falhas` passes without a message.
                e.tipo = TipoEvento::Recuperado;
                e.desde = r.ultimaPublicacao ? r.ultimaPublicacao : std::optional<DataHora>(agora);
                caixa_->GravarSituacao(chave, Anunciada(false, agora));
                eventos.push_back(e);
            }
        }
        // Called once after the loop, so the events of the database and of the reports share one
        // message and one commit.
        Emitir(eventos, agora, t);
    });
}

}  // namespace revorar
