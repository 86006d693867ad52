#pragma once
// The log's two needs of the system, one file per system
// (registro_<system>.cpp): a writer thread that no stop signal reaches, and
// (registro.h) the log file's place.
#include <functional>

namespace revorar {

// Starts `corpo` on a detached thread. POSIX blocks every signal in it; the
// program takes them on a thread of its own.
void IniciarLinhaSemSinais(std::function<void()> corpo);

}  // namespace revorar
