#include "app/monitor/sinais.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <string>
#include <thread>

#include "platform/registro.h"
#include "platform/texto.h"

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

// The signal in the log line, by its name and what sends it (strsignal's
// text is the C library's English).
std::string NomeDoSinal(int sinal) {
    switch (sinal) {
        case SIGTERM: return "SIGTERM, pedido de término";
        case SIGINT: return "SIGINT, interrupção pelo teclado";
        case SIGHUP: return "SIGHUP, fim da sessão";
        default: return "sinal " + std::to_string(sinal);
    }
}

// Longer than the Monitor gives the pass to leave, so that is tried first.
constexpr std::chrono::seconds kLimiteEncerramento{4};
// A statement may begin just after a cancel missed it: the cancel is repeated.
constexpr std::chrono::milliseconds kRepeticaoGanchos{200};

// The stop's own work, off the signal thread: the hooks may block (a cancel
// sent to a server that does not answer).
void Parar(std::shared_ptr<Cancelamento> parada) {
    for (;;) {
        parada->RepetirGanchos();
        std::this_thread::sleep_for(kRepeticaoGanchos);
    }
}

}  // namespace

void BloquearSinaisDeEncerramento() {
    const sigset_t s = Conjunto();
    pthread_sigmask(SIG_BLOCK, &s, nullptr);
}

void EncerrarComSinais(std::shared_ptr<Cancelamento> parada, std::function<void()> saidaForcada,
                       std::function<void()> encerrarLaco) {
    // Never closed: the signal thread may write to it until the process ends.
    int canal[2];
    if (::pipe2(canal, O_CLOEXEC | O_NONBLOCK) != 0) {
        canal[0] = canal[1] = -1;
        Registrar("Sem aviso de encerramento para o laço de eventos" + DetalheSistema(errno));
    } else {
        auto* aviso = new QSocketNotifier(canal[0], QSocketNotifier::Read, QCoreApplication::instance());
        // On the event loop's thread, woken through the pipe.
        QObject::connect(aviso, &QSocketNotifier::activated, aviso,
                         [fd = canal[0], encerrar = std::move(encerrarLaco)] {
                             char lido[16];
                             while (::read(fd, lido, sizeof lido) > 0) {
                             }
                             encerrar();
                         });
    }
    std::thread([parada = std::move(parada), saidaForcada = std::move(saidaForcada), escrita = canal[1]] {
        const sigset_t s = Conjunto();
        int sinal = 0;
        while (sigwait(&s, &sinal) != 0) {
        }
        // The watch first: everything after this may block.
        const auto limite = std::chrono::steady_clock::now() + kLimiteEncerramento;
        // Before the event loop is woken, so the line is queued before the end
        // can come (the log holds a caller for a moment at most).
        Registrar("Sinal de encerramento recebido (" + NomeDoSinal(sinal) + ")");
        parada->Sinalizar();
        if (escrita >= 0) {
            const char um = 1;
            [[maybe_unused]] const ssize_t n = ::write(escrita, &um, 1);
        }
        std::thread(Parar, parada).detach();
        for (;;) {
            const auto falta = limite - std::chrono::steady_clock::now();
            const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(falta).count();
            const timespec espera{static_cast<time_t>(ns > 0 ? ns / 1000000000 : 0),
                                  static_cast<long>(ns > 0 ? ns % 1000000000 : 0)};
            const int r = sigtimedwait(&s, nullptr, &espera);
            if (r > 0) {
                Registrar("Segundo sinal de encerramento: o programa termina agora");
                saidaForcada();
            } else if (r < 0 && errno == EAGAIN) {
                Registrar("O encerramento não terminou a tempo: o programa termina agora");
                saidaForcada();
            }
        }
    }).detach();
}

}  // namespace revorar
