#pragma once
// Whether Qt shows the notification-area icon through a D-Bus tray
// (StatusNotifierItem), which reports every click as a single one: a
// question for the session bus on Linux (bandeja_dbus_posix.cpp), never so
// on Windows, whose notification area is the shell's own
// (bandeja_dbus_windows.cpp).
namespace revorar {

bool BandejaDBus();

}  // namespace revorar
