#pragma once
// The alerts' settings, from the table of settings like the monitor's others.
#include <string>
#include <vector>

#include "rede/enderecos.h"  // HostLocal, EnderecoVisivel

namespace revorar {

struct AjustesAlertas {
    std::string smtp;               // REVORAR_ALERTA_SMTP: smtps://host[:port] or smtp://host[:port]
    std::string usuario;            // REVORAR_ALERTA_USUARIO
    std::string senha;              // from REVORAR_ALERTA_SENHA_FILE or the credential alerta_senha; never shown
    std::string de;                 // REVORAR_ALERTA_DE
    std::vector<std::string> para;  // REVORAR_ALERTA_PARA, separated by commas
    std::string webhook;            // REVORAR_ALERTA_WEBHOOK: https://...
    std::string ca;                 // REVORAR_ALERTA_CA: PEM trust store for these servers
    std::string pulso;              // REVORAR_PULSO_URL: the heartbeat
    int falhas = 3;                 // REVORAR_ALERTA_FALHAS: failed passes in a row before an alert
    int lembreteH = 24;             // REVORAR_ALERTA_LEMBRETE_H
    int atrasoMin = 60;             // REVORAR_ALERTA_ATRASO_MIN: overdue this long counts as failing
    int historicoDias = 180;        // REVORAR_HISTORICO_DIAS
    int limiteBancoS = 600;         // REVORAR_BANCO_LIMITE_S: the database's silence before an alert
    int intervaloMs = 60000;        // REVORAR_INTERVALO_MS: when the next pass comes
    // smtp:// to a server that is not on the loopback address must speak STARTTLS.
    bool exigirStartTls = true;

    bool Email() const { return !smtp.empty() && !para.empty(); }
    bool Webhook() const { return !webhook.empty(); }
};

inline constexpr const char* kVarArquivoSenhaAlerta = "REVORAR_ALERTA_SENHA_FILE";
inline constexpr const char* kCredencialSenhaAlerta = "alerta_senha";

// The settings as the program's table holds them (platform/ajustes.h). A
// setting that is refused (a plain http:// or smtp:// URL to a server off
// the loopback address, an unknown scheme) turns its channel off and adds a
// line to `avisos`; a number that is none takes its default (the table's
// refusals are told with the others). A password file that cannot be used (missing, not the
// user's own, open to others) throws Erro with the message the user reads.
// Without `lerSenha` the password file is not looked at (the status command).
AjustesAlertas AjustesAlertasDoAmbiente(std::vector<std::string>& avisos, bool lerSenha = true);

}  // namespace revorar
