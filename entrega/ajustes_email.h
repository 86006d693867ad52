#pragma once
// The e-mail channel's settings, from the table of settings like the
// monitor's others, read once when the program starts.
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

// The e-mail channel's settings (REVORAR_ENTREGA_*, rows of the table of
// settings), read here and nowhere else. A setting that is refused leaves
// the relay out and adds a line to `avisos`; a password file that cannot
// be used throws Erro with the message the user reads.
AjustesEmail AjustesEmailDoAmbiente(std::vector<std::string>& avisos);

}  // namespace revorar
