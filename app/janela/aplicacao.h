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

    static QIcon IconePrograma();
    // The program's icon while a report's last attempt failed.
    static QIcon IconeAviso();
    // The mark of a failed report in the grid's row indicator (11 pixels).
    static QIcon MarcaFalha();

private:
    static QIcon Icone(const char* modelo, std::initializer_list<int> tamanhos);

    Mensagens& mensagens_;
};

}  // namespace revorar
