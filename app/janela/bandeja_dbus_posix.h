#pragma once
// The D-Bus tray's probe on a given bus (the session bus by default).
#include <QDBusConnection>

namespace revorar {

// A StatusNotifierWatcher on `sessao` with a host registered: what Qt asks, once.
bool BandejaDBus(const QDBusConnection& sessao);

}  // namespace revorar
