#pragma once
// The program's exit statuses, as the system units map them.
namespace revorar {

// 0: a normal end, an end by signal, and a second copy, which only warns
// (nothing failed, and a service manager must not start it again in a loop).
inline constexpr int kSaidaNormal = 0;
inline constexpr int kSaidaSegundaCopia = 0;
// Start-up ended the program: the ini files, the password file, the
// database, or the hand-over to the updater. A service manager may try again
// later.
inline constexpr int kSaidaFalhaInicio = 1;
// An argument the program does not know: trying again cannot help.
inline constexpr int kSaidaArgumentoRecusado = 2;

}  // namespace revorar
