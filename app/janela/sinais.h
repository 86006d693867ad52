#pragma once
// The end of the user's session (SIGTERM, SIGHUP) or Ctrl+C (SIGINT) ends the
// message loop, so the window is destroyed and its icon removed.
//
// The signals are blocked in every thread from the start and taken by one
// waiting thread: delivered to an arbitrary thread, they interrupt the
// embedded Firebird engine's own threads, whose detach then never returns.
namespace revorar {

// First thing in main, before any thread exists.
void BloquearSinaisDeEncerramento();
// Once the application object exists.
void EncerrarComSinais();

}  // namespace revorar
