#pragma once
// The checks an operator runs before anything is due, with the monitor
// running or not (no lock file, no window, the database opened as the
// monitor opens it, nothing of the ERP's tables changed): --testar N proves
// report N's destination without publishing, --testar-alertas sends a
// marked test message through every alert channel in force and requests
// the heartbeat. Each step is a line on `saida` as it ends, with its time.
#include <ostream>

namespace revorar {

// 0 when every step worked, 1 with the report's usual note otherwise.
int ComandoTestar(int idRelatorio, std::ostream& saida);
// 0 only when every channel in force answered (and none is in force is 1).
int ComandoTestarAlertas(std::ostream& saida);

}  // namespace revorar
