#pragma once
// The user's desktop and the shortcuts placed on it: on POSIX the XDG
// desktop folder and freedesktop launchers (.desktop files); on Windows the
// shell's desktop folder and shell links (.lnk files).
#include <string>

namespace revorar {

// The extension of a shortcut's file name.
#ifdef _WIN32
inline constexpr const char* kExtensaoAtalho = ".lnk";
#else
inline constexpr const char* kExtensaoAtalho = ".desktop";
#endif

// The desktop folder without a trailing separator: what `xdg-user-dir
// DESKTOP` reports, else $HOME/Desktop; on Windows what the shell reports
// for CSIDL_DESKTOPDIRECTORY. Empty when none is known.
std::string PastaAreaTrabalhoUsuario();

// Writes a shortcut that starts `alvo` (no arguments, no working folder, no
// icon, no hot key) with `descricao` as its comment; on POSIX the display
// name is the launcher's file name without ".desktop". An existing file of
// that name is replaced. False when the file could not be written.
bool GravarLancador(const std::string& arquivo, const std::string& alvo, const std::string& descricao);

// The Exec value of a launcher for one program without arguments, quoted as
// freedesktop's Desktop Entry format asks (before the string escapes).
// POSIX only.
std::string ExecDoLancador(const std::string& alvo);

}  // namespace revorar
