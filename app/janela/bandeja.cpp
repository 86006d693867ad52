#include "app/janela/bandeja.h"

#include <QMenu>

namespace revorar {

Bandeja::Bandeja(const QIcon& icone, const QString& dica, std::function<void()> mostrarPainel)
    : mostrarPainel_(std::move(mostrarPainel)), menu_(std::make_unique<QMenu>()) {
    menu_->setObjectName("PopupMenu1");
    pmnuiOpen_ = menu_->addAction("&Mostrar Painel");
    pmnuiOpen_->setObjectName("pmnuiOpen");
    menu_->addSeparator()->setObjectName("N1");
    QObject::connect(pmnuiOpen_, &QAction::triggered, this, [this] { mostrarPainel_(); });
    if (!QSystemTrayIcon::isSystemTrayAvailable()) return;
    icone_ = std::make_unique<QSystemTrayIcon>(icone);
    icone_->setToolTip(dica.left(127));  // the shell's tip holds 127 characters
    icone_->setContextMenu(menu_.get());  // opened by the right-button press
    QObject::connect(icone_.get(), &QSystemTrayIcon::activated, this, [this](auto m) { Ativado(m); });
    icone_->show();
}

Bandeja::~Bandeja() {
    if (icone_) icone_->hide();  // the icon goes with the window
}

void Bandeja::Ativado(QSystemTrayIcon::ActivationReason motivo) {
    if (motivo == QSystemTrayIcon::DoubleClick) pmnuiOpen_->trigger();
}

}  // namespace revorar
