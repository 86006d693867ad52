#pragma once
// The notification-area icon with its one-command menu. A double click shows
// the panel, a right-button press opens the menu at the cursor, single clicks
// do nothing; where the tray speaks D-Bus (StatusNotifierItem), which
// reports every click as a single one, a click shows the panel. The icon
// turns to its warning variant, and its tip names them, while reports
// fail. The icon is kept even where the desktop has no notification area
// yet: Qt adds it when one appears.
#include <QIcon>
#include <QObject>
#include <QStringList>
#include <QSystemTrayIcon>
#include <functional>
#include <memory>

#include "app/janela/bandeja_dbus.h"

class QMenu;
class QAction;

namespace revorar {

class Bandeja : public QObject {
public:
    // Whether the desktop has a notification area now (it may come later).
    static bool Disponivel();
    Bandeja(const QIcon& icone, const QIcon& iconeAviso, const QString& titulo, std::function<void()> mostrarPainel,
            bool bandejaDBus = BandejaDBus());
    ~Bandeja() override;

    QMenu* Menu() const { return menu_.get(); }
    QAction* MostrarPainel() const { return pmnuiOpen_; }
    QSystemTrayIcon* Icone() const { return icone_.get(); }
    // The icon's mouse handling (also what the tests drive).
    void Ativado(QSystemTrayIcon::ActivationReason motivo);
    // The warning icon and, under the title, how many reports fail and the
    // first three of them by name; with none, the program's icon and the
    // title alone.
    void MostrarFalhas(const QStringList& nomes);
    bool EmAviso() const { return emAviso_; }

    // The tip for these failing reports, within what the shell's tip holds.
    static QString Dica(const QString& titulo, const QStringList& nomes);

private:
    std::function<void()> mostrarPainel_;
    QIcon iconeNormal_;
    QIcon iconeAviso_;
    QString titulo_;
    bool dbus_;
    bool emAviso_ = false;
    std::unique_ptr<QMenu> menu_;
    QAction* pmnuiOpen_ = nullptr;
    std::unique_ptr<QSystemTrayIcon> icone_;
};

}  // namespace revorar
