/*
 * Asks the bus whether a tray watcher with a registered host is present; the form without
 * arguments passes on the session bus.
 */
#include "app/janela/bandeja_dbus_posix.h"

#include <QDBusConnectionInterface>
#include <QDBusInterface>

#include "app/janela/bandeja_dbus.h"

namespace revorar {

bool BandejaDBus() { return BandejaDBus(QDBusConnection::sessionBus()); }

bool BandejaDBus(const QDBusConnection& sessao) {
    const QString servico = "org.kde.StatusNotifierWatcher";
    // The order matters: interface() can be null, and the service must be registered before its
    // property is worth reading.
    if (!sessao.isConnected() || !sessao.interface() || !sessao.interface()->isServiceRegistered(servico)) return false;
    QDBusInterface observador(servico, "/StatusNotifierWatcher", servico, sessao);
    return observador.isValid() && observador.property("IsStatusNotifierHostRegistered").toBool();
}

}  // namespace revorar
