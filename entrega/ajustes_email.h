#pragma once
// The e-mail channel's settings, from the environment like the monitor's
// others, read once when the program starts.
#include <cstdint>
#include <string>
#include <vector>

#include "rede/envio.h"
#include "rede/smtp.h"

namespace revorar {

struct AjustesEmail {
    ContaSmtp conta;          // the relay, its trust store and the login of the settings
    std::string de;           // the sender
    bool deDefinido = false;  // named by the settings, not taken from the login
    int64_t limiteBytes = 10LL << 20;
    // A workbook of megabytes crosses a slow link in minutes: no limit on
    // the whole send, only on a relay that stops moving bytes.
    TemposEnvio tempos{.conexaoMs = 30000, .totalMs = 0, .paradoS = 60};
    // Why the relay was left out at the start (a refused setting), for the notes.
    std::string desligado;

    bool Configurado() const { return !conta.url.empty(); }
};

inline constexpr const char* kVarArquivoSenhaEntrega = "REVORAR_ENTREGA_SENHA_FILE";
inline constexpr const char* kCredencialSenhaEntrega = "entrega_senha";

// Every setting of the e-mail channel, in this one place:
//   REVORAR_ENTREGA_SMTP       (none)  the relay: smtps://host[:port], or smtp://host[:port],
//                                      which must offer STARTTLS unless it is the loopback address
//   REVORAR_ENTREGA_CA         (the system's store)  PEM trust store for the relay's certificate
//   REVORAR_ENTREGA_DE         (REVORAR_ENTREGA_USUARIO when it is an address, else
//                               velmora-revorar@localhost)  the sender
//   REVORAR_ENTREGA_USUARIO    (none)  the relay's login, for reports whose row gives none
//   REVORAR_ENTREGA_SENHA_FILE (none)  a file whose first line is that login's password (the
//                                      checks of ISC_PASSWORD_FILE); under systemd the credential
//                                      entrega_senha
//   REVORAR_ENTREGA_EMAIL_LIMITE_MB (10)  the largest message, attachment included, in MiB (1 to 100)
// A setting that is refused leaves the relay out and adds a line to
// `avisos`; a password file that cannot be used throws Erro with the
// message the user reads.
AjustesEmail AjustesEmailDoAmbiente(std::vector<std::string>& avisos);

}  // namespace revorar
