#pragma once
// One line per event on standard error, with a time stamp, so a monitor
// running as a service can be followed. Never pass a password here.
// Whatever the text holds (a database's or a server's message with its line
// breaks), it stays one line: line breaks become blanks, other control
// characters '?'.
#include <string>

namespace revorar {

void Registrar(const std::string& linha);

}  // namespace revorar
