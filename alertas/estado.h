#pragma once
// The command line's view of the history, for a service without a window
// and for monitoring tools: --estado (text or JSON) with the exit statuses
// of the monitoring-plugin convention, and --historico.
#include <ostream>
#include <string>

#include "alertas/ajustes_alertas.h"
#include "platform/data_hora.h"

namespace revorar {

inline constexpr int kEstadoOk = 0;
inline constexpr int kEstadoAviso = 1;
inline constexpr int kEstadoCritico = 2;
inline constexpr int kEstadoDesconhecido = 3;

// Prints each active report's last attempt, last publication, failures in a
// row and next time; the exit status: 2 when a report fails as an alert
// would say (failures in a row, overdue), 1 when one failed but not yet
// that often, or the monitor has not ended a pass for a long while, 0 when
// all is well, 3 when the history cannot be read.
int MostrarEstado(const std::string& caminhoHistorico, const AjustesAlertas& ajustes, DataHora agora, bool json,
                  std::ostream& saida);

// The last `n` attempts, newest first. 0, or 3 when the history cannot be read.
int MostrarHistorico(const std::string& caminhoHistorico, int n, std::ostream& saida, std::ostream& erros);

}  // namespace revorar
