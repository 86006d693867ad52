#include "platform/console.h"

namespace revorar {

void UsarConsoleDoChamador() {}

}  // namespace revorar
