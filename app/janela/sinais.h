#pragma once
// The end of the user's session (SIGTERM, SIGHUP) or Ctrl+C (SIGINT) ends the
// program at any moment: the first signal asks the stop (waits end, a
// running statement or transfer is cancelled) and ends the message loop, so
// the window is destroyed and its icon removed. A second signal, or a stop
// that has not ended the process within a few seconds, ends it at once.
//
// The signals are blocked in every thread from the start and taken by one
// waiting thread: delivered to an arbitrary thread, they interrupt the
// embedded Firebird engine's own threads, whose detach then never returns.
#include <functional>

#include "platform/cancelamento.h"

namespace revorar {

// First thing in main, before any thread exists.
void BloquearSinaisDeEncerramento();
// Once the application object exists. `saidaForcada` must end the process.
void EncerrarComSinais(Cancelamento& parada, std::function<void()> saidaForcada);

}  // namespace revorar
