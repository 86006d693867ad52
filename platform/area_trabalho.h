#pragma once
// The user's desktop and the shortcuts placed on it: the XDG desktop folder
// and freedesktop launchers (.desktop files).
#include <string>

namespace revorar {

// The desktop folder without a trailing separator: what `xdg-user-dir
// DESKTOP` reports, else $HOME/Desktop; empty when neither is known.
std::string PastaAreaTrabalhoUsuario();

// Writes a launcher that starts `alvo` (no arguments, no working folder, no
// icon) with `descricao` as its comment; the display name is the launcher's
// file name without ".desktop". An existing file of that name is replaced.
// False when the file could not be written.
bool GravarLancador(const std::string& arquivo, const std::string& alvo, const std::string& descricao);

// The Exec value of a launcher for one program without arguments, quoted as
// freedesktop's Desktop Entry format asks (before the string escapes).
std::string ExecDoLancador(const std::string& alvo);

}  // namespace revorar
