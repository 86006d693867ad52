#pragma once
// The command line's output where the caller reads it. A Windows program
// built for the desktop has no console of its own: started from one
// (cmd.exe, PowerShell) without its output redirected, it writes to its
// caller's, in UTF-8. Nothing to do on POSIX.
namespace revorar {

// First thing in main.
void UsarConsoleDoChamador();

}  // namespace revorar
