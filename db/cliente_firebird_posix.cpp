/*
 * Returns the linked client's master interface; the folder plays no part.
 */
#include <firebird/Interface.h>

#include "db/cliente_firebird.h"

namespace revorar {

Firebird::IMaster* CarregarClienteFirebird(const std::string&) { return Firebird::fb_get_master_interface(); }

}  // namespace revorar
