#pragma once
// The system's requests that the program end, taken by one thread of the
// program that waits for them (app/monitor/sinais.h):
// - POSIX: SIGTERM (the end of the service or of the session), SIGHUP and
//   SIGINT (Ctrl+C), blocked in every thread from the start: delivered to
//   an arbitrary thread, they would interrupt the embedded Firebird
//   engine's own threads, whose detach then never returns;
// - Windows: the console's Ctrl+C, Ctrl+Break and close, and the end of the
//   session (log-off, shut-down), told to a console as a control event and
//   to a program without one as WM_ENDSESSION to a hidden window of its own.
//   Windows ends the process as soon as such a handler returns, so a
//   request at the end of the session or at the console's close is held
//   there until the program has ended itself.
#include <chrono>
#include <string>

namespace revorar {

// First thing in main, before any thread exists.
void ReservarPedidosDeEncerramento();
// Blocks until a request comes; the request as the log names it.
std::string EsperarPedidoDeEncerramento();
// Waits until `limite` for another request; whether one came.
bool OutroPedidoAte(std::chrono::steady_clock::time_point limite);

}  // namespace revorar
