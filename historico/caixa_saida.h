#pragma once
// Alerts waiting to go out, kept in the history's file until sent, so a
// restart or a server that is down loses none; and what was last said of
// each subject (a report, the database, the start-up), so a state is
// announced once and reminded later, never repeated at every pass.
#include <optional>
#include <string>
#include <vector>

#include "historico/banco_historico.h"
#include "platform/data_hora.h"

namespace revorar {

struct AlertaGuardado {
    int64_t id = 0;
    DataHora criado;
    std::string canal;  // "email" or "webhook"
    std::string assunto;
    std::string corpo;   // the e-mail's text, or the webhook's JSON
    int tentativas = 0;  // failed attempts so far
};

// What was last announced of one subject.
struct SituacaoAlerta {
    bool falhando = false;
    DataHora desde;                    // when it was announced (or last reminded)
    bool avisado = false;              // a message went out for this state
    int vezes = 0;                     // how often it failed so far (the start-up's failures)
    std::string motivo;                // why, as last announced
    std::optional<DataHora> primeira;  // when the trouble began
};

// A state announced at `desde`, nothing more known of it.
inline SituacaoAlerta Anunciada(bool falhando, DataHora desde) {
    SituacaoAlerta s;
    s.falhando = falhando;
    s.desde = desde;
    s.avisado = true;
    return s;
}

class CaixaSaida {
public:
    explicit CaixaSaida(BancoHistorico& banco);

    int64_t Guardar(const AlertaGuardado& alerta, DataHora agora);
    // The same alert, as made and tried so far, due at `proxima` (taken
    // over from a file that was replaced).
    int64_t Copiar(const AlertaGuardado& alerta, DataHora proxima);
    // Unsent alerts whose next attempt has come, oldest first.
    std::vector<AlertaGuardado> Pendentes(DataHora agora);
    // When the next unsent alert of one of `canais` is due; nothing when none waits.
    std::optional<DataHora> ProximaTentativa(const std::vector<std::string>& canais);
    void MarcarEnviado(int64_t id, DataHora agora);
    void Adiar(int64_t id, int tentativas, DataHora proxima);
    // Gives an unsent alert up.
    void Descartar(int64_t id);

    std::optional<SituacaoAlerta> Situacao(const std::string& chave);
    void GravarSituacao(const std::string& chave, const SituacaoAlerta& s);

private:
    sqlite3* s_;
};

}  // namespace revorar
