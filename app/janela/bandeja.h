#pragma once
// The notification-area icon with its one-command menu. A double click shows
// the panel, a right-button press opens the menu at the cursor, single clicks
// do nothing. Where the desktop has no notification area the monitor runs on
// without an icon.
#include <QObject>
#include <QSystemTrayIcon>
#include <functional>
#include <memory>

class QMenu;
class QAction;

namespace revorar {

class Bandeja : public QObject {
public:
    Bandeja(const QIcon& icone, const QString& dica, std::function<void()> mostrarPainel);
    ~Bandeja() override;

    bool Presente() const { return icone_ != nullptr; }
    QMenu* Menu() const { return menu_.get(); }
    QAction* MostrarPainel() const { return pmnuiOpen_; }
    QSystemTrayIcon* Icone() const { return icone_.get(); }
    // The icon's mouse handling (also what the tests drive).
    void Ativado(QSystemTrayIcon::ActivationReason motivo);

private:
    std::function<void()> mostrarPainel_;
    std::unique_ptr<QMenu> menu_;
    QAction* pmnuiOpen_ = nullptr;
    std::unique_ptr<QSystemTrayIcon> icone_;
};

}  // namespace revorar
