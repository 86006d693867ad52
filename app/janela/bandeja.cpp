#include "app/janela/bandeja.h"

#include <QMenu>
#include <algorithm>

#include "app/janela/mensagens_qt.h"

namespace revorar {
namespace {

constexpr int kLimiteDica = 127;  // the shell's tip holds 127 characters
constexpr int kNomesNaDica = 3;   // more would not fit; the rest are counted

}  // namespace

Bandeja::Bandeja(const QIcon& icone, const QIcon& iconeAviso, const QString& titulo,
                 std::function<void()> mostrarPainel, bool bandejaDBus)
    : mostrarPainel_(std::move(mostrarPainel)),
      iconeNormal_(icone),
      iconeAviso_(iconeAviso),
      titulo_(titulo),
      dbus_(bandejaDBus),
      menu_(std::make_unique<QMenu>()) {
    menu_->setObjectName("PopupMenu1");
    pmnuiOpen_ = menu_->addAction("&Mostrar Painel");
    pmnuiOpen_->setObjectName("pmnuiOpen");
    menu_->addSeparator()->setObjectName("N1");
    QObject::connect(pmnuiOpen_, &QAction::triggered, this, [this] { mostrarPainel_(); });
    icone_ = std::make_unique<QSystemTrayIcon>(iconeNormal_);
    icone_->setToolTip(Dica(titulo_, {}));
    // The icon does not own the menu. menu_ is declared before icone_, so the icon is destroyed
    // first and never holds a dead menu.
    icone_->setContextMenu(menu_.get());  // opened by the right-button press
    QObject::connect(icone_.get(), &QSystemTrayIcon::activated, this, [this](auto m) { Ativado(m); });
    // Without a display (the offscreen platform) no notification area can ever come.
    if (!iconeNormal_.isNull() && MensagensQt::HaTela()) icone_->show();
}

Bandeja::~Bandeja() {
    icone_->hide();  // the icon goes with the window
}

bool Bandeja::Disponivel() { return QSystemTrayIcon::isSystemTrayAvailable(); }

void Bandeja::Ativado(QSystemTrayIcon::ActivationReason motivo) {
    if (motivo == QSystemTrayIcon::DoubleClick || (dbus_ && motivo == QSystemTrayIcon::Trigger)) pmnuiOpen_->trigger();
}

void Bandeja::MostrarFalhas(const QStringList& nomes) {
    emAviso_ = !nomes.isEmpty();
    icone_->setIcon(emAviso_ ? iconeAviso_ : iconeNormal_);
    icone_->setToolTip(Dica(titulo_, nomes));
}

QString Bandeja::Dica(const QString& titulo, const QStringList& nomes) {
    if (nomes.isEmpty()) return titulo.left(kLimiteDica);
    const qsizetype n = nomes.size();
    const QString contagem = n == 1 ? QString("1 relatório com falha: ") : QString("%1 relatórios com falha: ").arg(n);
    const QString resto = n > kNomesNaDica ? QString(" e mais %1").arg(n - kNomesNaDica) : QString();
    const QStringList citados = nomes.mid(0, kNomesNaDica);
    // Long names are cut, all to the same length, until the whole tip fits;
    // the title always comes first and whole.
    auto montar = [&](qsizetype limite) {
        QStringList cortados;
        for (const QString& nome : citados)
            cortados << (nome.size() > limite ? nome.left(std::max<qsizetype>(limite - 1, 0)) + "…" : nome);
        return titulo + "\n" + contagem + cortados.join(", ") + resto;
    };
    qsizetype maior = 0;
    for (const QString& nome : citados) maior = std::max(maior, nome.size());
    // With a title of 20 characters and five long names, the fixed text takes 58 (title, line
    // break, count, two separators, " e mais 2"). That leaves 69, so the loop stops at 23 for each
    // name: 22 characters and the ellipsis.
    for (qsizetype limite = maior; limite >= 1; --limite)
        if (const QString dica = montar(limite); dica.size() <= kLimiteDica) return dica;
    // Reached when even one character a name is too long, or when all the names are empty; the cut
    // then takes the end of the tip.
    return montar(1).left(kLimiteDica);
}

}  // namespace revorar
