#pragma once
// Whether the session has a display for windows: on POSIX an X11 or
// Wayland display named in the environment (DISPLAY, WAYLAND_DISPLAY); on
// Windows always, the desktop of the session.
namespace revorar {

bool HaTela();

}  // namespace revorar
