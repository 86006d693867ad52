/*
 * Writes each message to the log first and then, where there is a display, shows it in a modal
 * box.
 */
#include "app/janela/mensagens_qt.h"

#include <QGuiApplication>
#include <QMessageBox>

#include "platform/registro.h"
#include "platform/texto.h"

namespace revorar {

// The platform name is empty while no application object exists, which also counts as having no
// display.
bool MensagensQt::HaTela() {
    const QString plataforma = QGuiApplication::platformName();
    return !plataforma.isEmpty() && plataforma != "offscreen" && plataforma != "minimal";
}

void MensagensQt::Mostrar(const std::string& texto, const std::string& titulo, Icone icone) {
    Registrar(titulo + ": " + texto);
    if (!HaTela()) return;
    QMessageBox caixa;
    caixa.setWindowTitle(QString::fromStdString(titulo));
    caixa.setTextFormat(Qt::PlainText);  // a database's or server's message is never markup
    caixa.setText(QString::fromStdString(Substituir(texto, "\r", "\n")));
    caixa.setStandardButtons(QMessageBox::Ok);
    switch (icone) {
        case Icone::Nenhum: caixa.setIcon(QMessageBox::NoIcon); break;
        case Icone::Aviso: caixa.setIcon(QMessageBox::Warning); break;
        case Icone::Erro: caixa.setIcon(QMessageBox::Critical); break;
        case Icone::Informacao: caixa.setIcon(QMessageBox::Information); break;
    }
    // Blocks the caller until the box is closed, but events go on being served, so queued calls
    // can run meanwhile.
    caixa.exec();
}

}  // namespace revorar
