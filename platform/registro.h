#pragma once
// One line per event on standard error, with a time stamp, so a monitor
// running as a service can be followed. Never pass a password here.
#include <string>

namespace revorar {

void Registrar(const std::string& linha);

}  // namespace revorar
