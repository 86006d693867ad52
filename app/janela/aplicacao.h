#pragma once
// The windowing application: its title and icon, and the general error
// handling for errors that escape an event handler (a box with the error's
// text; the program goes on).
#include <QApplication>
#include <initializer_list>

#include "platform/mensagens.h"

namespace revorar {

class Aplicacao : public QApplication {
public:
    Aplicacao(int& argc, char** argv, Mensagens& mensagens);
    bool notify(QObject* destino, QEvent* evento) override;
    // True once the application was asked to quit (a stop by signal): the
    // windows then close for good instead of going to the tray or taskbar.
    static bool Encerrando();

    static QIcon IconePrograma();
    // The program's icon while a report's last attempt failed.
    static QIcon IconeAviso();
    // The mark of a failed report in the grid's row indicator (11 pixels).
    static QIcon MarcaFalha();

protected:
    bool event(QEvent* evento) override;

private:
    static QIcon Icone(const char* modelo, std::initializer_list<int> tamanhos);

    Mensagens& mensagens_;
};

}  // namespace revorar
