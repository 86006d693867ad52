#include "app/janela/bandeja_dbus.h"

namespace revorar {

// The shell's notification area tells a double click from a single one.
bool BandejaDBus() { return false; }

}  // namespace revorar
