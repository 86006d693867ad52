#pragma once
// The end of the user's session or of the service (SIGTERM, SIGHUP) or
// Ctrl+C (SIGINT), on Windows the console's events and the end of the
// session (platform/pedidos_encerramento.h), end the program at any moment:
// the first signal asks the stop (waits end, a running statement or
// transfer is cancelled) and ends the event loop (the window closes any
// message box open then). A second signal, or a stop that has not ended the
// process within a few seconds, ends it at once.
//
// The signals are taken by one waiting thread. That thread never waits on
// anything else (not the log, not a cancel that blocks), so the second
// signal and the time limit always work.
#include <functional>
#include <memory>

#include "platform/cancelamento.h"

namespace revorar {

// First thing in main, before any thread exists.
void BloquearSinaisDeEncerramento();
// Once the application object exists, before any message box. The thread
// keeps its share of `parada` for as long as the process lives.
// `saidaForcada` must end the process. `encerrarLaco` runs on the event
// loop's thread and must end the loop.
void EncerrarComSinais(std::shared_ptr<Cancelamento> parada, std::function<void()> saidaForcada,
                       std::function<void()> encerrarLaco);

}  // namespace revorar
