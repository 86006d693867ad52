/*
 * Receives the end requests by waiting for signals instead of through handlers. The blocking must
 * come before the first thread, since new threads inherit the mask; a blocked signal then stays
 * pending until sigwait or sigtimedwait collects it. Blocking and both waits use the same set.
 */
#include <signal.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <string>

#include "platform/pedidos_encerramento.h"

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

}  // namespace

void ReservarPedidosDeEncerramento() {
    const sigset_t s = Conjunto();
    pthread_sigmask(SIG_BLOCK, &s, nullptr);
}

std::string EsperarPedidoDeEncerramento() {
    const sigset_t s = Conjunto();
    int sinal = 0;
    // sigwait returns its error number directly, and sinal is valid only after 0.
    while (sigwait(&s, &sinal) != 0) {
    }
    return NomeDoSinal(sinal);
}

bool OutroPedidoAte(std::chrono::steady_clock::time_point limite) {
    const sigset_t s = Conjunto();
    for (;;) {
        const auto falta = limite - std::chrono::steady_clock::now();
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(falta).count();
        // 1.5 s left becomes 1 s and 500000000 ns; a limit already past becomes zero, which still
        // collects a pending signal.
        const timespec espera{static_cast<time_t>(ns > 0 ? ns / 1000000000 : 0),
                              static_cast<long>(ns > 0 ? ns % 1000000000 : 0)};
        const int r = sigtimedwait(&s, nullptr, &espera);
        if (r > 0) return true;
        // EAGAIN means the time ran out; an interrupted wait goes round with the remaining time
        // recomputed.
        if (r < 0 && errno == EAGAIN) return false;
    }
}

}  // namespace revorar
