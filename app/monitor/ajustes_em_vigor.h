#pragma once
// The settings in force, one log line per group, written at every start:
// whether an alert channel took effect shows at once, not at the first
// failure. Never a secret: a URL shows its scheme, host and port alone (the
// path of a webhook or a heartbeat is its key), a password only whether
// there is one.
#include <string>
#include <vector>

#include "alertas/ajustes_alertas.h"
#include "entrega/ajustes_email.h"

namespace revorar {

std::vector<std::string> LinhasAjustesEmVigor(const AjustesAlertas& alertas);
// The relay of the reports sent by e-mail (mailto:), read with the
// delivery channels' settings.
std::string LinhaEntregaEmVigor(const AjustesEmail& email);

}  // namespace revorar
