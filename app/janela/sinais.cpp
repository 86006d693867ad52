#include "app/janela/sinais.h"

#include <signal.h>

#include <QCoreApplication>
#include <QMetaObject>
#include <thread>

namespace revorar {
namespace {

sigset_t Conjunto() {
    sigset_t s;
    sigemptyset(&s);
    sigaddset(&s, SIGTERM);
    sigaddset(&s, SIGINT);
    sigaddset(&s, SIGHUP);
    return s;
}

}  // namespace

void BloquearSinaisDeEncerramento() {
    const sigset_t s = Conjunto();
    pthread_sigmask(SIG_BLOCK, &s, nullptr);
}

void EncerrarComSinais() {
    std::thread([] {
        const sigset_t s = Conjunto();
        int sinal = 0;
        if (sigwait(&s, &sinal) == 0)
            QMetaObject::invokeMethod(QCoreApplication::instance(), [] { QCoreApplication::quit(); },
                                      Qt::QueuedConnection);
    }).detach();
}

}  // namespace revorar
