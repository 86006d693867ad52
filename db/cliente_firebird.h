#pragma once
// Firebird's client library, whose one entry point (fb_get_master_interface)
// gives the whole interface. Linux links it; Windows loads fbclient.dll at
// run time, so the program starts without one and says what is missing:
// the file beside the program first, then the system's search path. Its
// OO interface needs Firebird 3 or later, and a 64-bit client.
#include <string>

namespace Firebird {
class IMaster;
}  // namespace Firebird

namespace revorar {

// The client's master interface. Throws ErroBanco, with the reason also in
// the log, when there is no usable client (Windows only).
Firebird::IMaster* CarregarClienteFirebird(const std::string& pastaPrograma);

}  // namespace revorar
