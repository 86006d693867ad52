#include "platform/tela.h"

namespace revorar {

bool HaTela() { return true; }

}  // namespace revorar
