#pragma once
// One alert's delivery (rede/ does the sending): an e-mail to the alerts'
// recipients, a webhook's POST, a heartbeat's request. Short timeouts, the
// certificate checked against the system's store or REVORAR_ALERTA_CA, and
// an interruption asked about while it waits, so a stalled server never
// holds the program's stop.
#include <string>
#include <vector>

#include "alertas/ajustes_alertas.h"
#include "platform/data_hora.h"
#include "rede/envio.h"

namespace revorar {

// The whole message as it goes on the wire (headers, quoted-printable text).
// The subject is one line whatever a report's name holds: a line break
// there would add headers of its own.
std::string MontarEmail(const AjustesAlertas& a, const std::string& assunto, const std::string& corpo, DataHora agora);

// Delivered when the server took it for at least one recipient; the ones
// it refused, each with the server's reply ("x@y (550 ...)").
std::vector<std::string> EnviarEmail(const AjustesAlertas& a, const std::string& mensagem, const Interromper& parar,
                                     TemposEnvio tempos = {});
// Each gives the HTTP status the server answered with (2xx).
long EnviarWebhook(const AjustesAlertas& a, const std::string& json, const Interromper& parar, TemposEnvio tempos = {});
// The heartbeat's URL on success, UrlFalha of it after a failed pass.
long EnviarPulso(const AjustesAlertas& a, bool falhou, const Interromper& parar, TemposEnvio tempos = {});
// "/fail" appended to the URL's path, its query kept (Healthchecks' form).
std::string UrlFalha(const std::string& url);

}  // namespace revorar
