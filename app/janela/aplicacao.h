#pragma once
// The windowing application: its title and icon, and the general error
// handling for errors that escape an event handler (a box with the error's
// text; the program goes on).
#include <QApplication>

#include "platform/mensagens.h"

namespace revorar {

class Aplicacao : public QApplication {
public:
    Aplicacao(int& argc, char** argv, Mensagens& mensagens);
    bool notify(QObject* destino, QEvent* evento) override;

    static QIcon IconePrograma();

private:
    Mensagens& mensagens_;
};

}  // namespace revorar
