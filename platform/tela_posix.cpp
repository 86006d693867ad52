/*
 * Tests only that either variable exists; one set empty counts too.
 */
#include <cstdlib>

#include "platform/tela.h"

namespace revorar {

bool HaTela() { return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY"); }

}  // namespace revorar
