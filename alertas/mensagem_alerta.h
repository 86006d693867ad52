#pragma once
// The words of an alert: one message for everything a pass has to say (so
// several reports failing together make one e-mail), as an e-mail's
// subject and plain text readable on a phone, and as a webhook's JSON with
// a `text` field and the same facts as fields.
#include <optional>
#include <string>
#include <vector>

#include "platform/data_hora.h"

namespace revorar {

enum class TipoEvento {
    Falha,           // a report fails (passes in a row, or overdue)
    Lembrete,        // ... and still does, a while after the last message
    Recuperado,      // it published again
    BancoParado,     // the ERP's database does not answer, or cannot be reached
    BancoVoltou,     // ... and is back
    InicioFalhou,    // the monitor could not start (for a new cause)
    InicioLembrete,  // ... and still cannot, a while after the last message
    InicioVoltou,    // it started again
};

struct EventoAlerta {
    TipoEvento tipo = TipoEvento::Falha;
    int idRelatorio = 0;
    std::string relatorio;  // its name; empty for the database and the start-up
    std::optional<DataHora> desde;
    int falhas = 0;  // failed passes in a row; failed starts in a row for the start-up
    bool atrasado = false;
    std::string proximaPublicacao;  // DH_PROXIMA_PUBLIC as the grid shows it
    std::string nota;               // the last note, or the start-up's message (the last one, when it started again)
    std::string servidor;           // "FTP 127.0.0.1:21" of the last attempt
    std::optional<DataHora> proximaTentativa;
};

struct Instalacao {
    std::string host;   // this machine's name
    std::string pasta;  // the program's folder
};
Instalacao InstalacaoDestaMaquina();

struct MensagemAlerta {
    std::string assunto;
    std::string corpo;  // plain text, lines of at most ~72 characters where the facts allow
    std::string json;   // the webhook's body
};

MensagemAlerta ComporAlerta(const Instalacao& instalacao, const std::vector<EventoAlerta>& eventos, DataHora agora);
// The marked message of --testar-alertas: it says it is a test, and the
// webhook's fields carry "teste": true and no event.
MensagemAlerta ComporAlertaDeTeste(const Instalacao& instalacao, DataHora agora);

// "há 40 min", "há 3 h", "há 2 dias": how long ago, for a reader on a phone.
std::string HaQuanto(DataHora desde, DataHora agora);

}  // namespace revorar
