/*
 * Turns termination signals into an orderly stop with a forced exit behind it. The same signal set
 * is used for blocking and for sigwait, so a signal stays pending until the waiting thread takes
 * it. That thread is detached and loops, which lets it notice a second signal while the first stop
 * is still under way.
 */
#include "app/janela/sinais.h"

#include <signal.h>

#include <QCoreApplication>
#include <QMetaObject>
#include <chrono>
#include <cstring>
#include <thread>

#include "platform/registro.h"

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

// Longer than the window gives the pass to leave, so that is tried first.
constexpr std::chrono::seconds kLimiteEncerramento{4};

}  // namespace

// The mask covers the calling thread and is inherited by threads it creates afterwards; threads
// that already exist keep theirs.
void BloquearSinaisDeEncerramento() {
    const sigset_t s = Conjunto();
    pthread_sigmask(SIG_BLOCK, &s, nullptr);
}

void EncerrarComSinais(Cancelamento& parada, std::function<void()> saidaForcada) {
    std::thread([&parada, saidaForcada] {
        const sigset_t s = Conjunto();
        int sinal = 0;
        bool primeiro = true;
        while (sigwait(&s, &sinal) == 0) {
            if (!primeiro) {
                Registrar("Segundo sinal de encerramento: o programa termina agora");
                saidaForcada();
            }
            primeiro = false;
            Registrar(std::string("Sinal de encerramento recebido (") + strsignal(sinal) + ")");
            // The watch first: cancelling a call to a frozen server may block.
            std::thread([saidaForcada] {
                std::this_thread::sleep_for(kLimiteEncerramento);
                Registrar("O encerramento não terminou a tempo: o programa termina agora");
                saidaForcada();
            }).detach();
            // quit() is queued because this code runs on the signal thread, while the loop belongs
            // to the application's thread.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [] { QCoreApplication::quit(); }, Qt::QueuedConnection);
            parada.Pedir();
        }
    }).detach();
}

}  // namespace revorar
