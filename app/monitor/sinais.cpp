#include "app/monitor/sinais.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <chrono>
#include <thread>

#include "platform/pedidos_encerramento.h"
#include "platform/registro.h"
#include "platform/texto.h"

namespace revorar {
namespace {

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

void BloquearSinaisDeEncerramento() { ReservarPedidosDeEncerramento(); }

void EncerrarComSinais(std::shared_ptr<Cancelamento> parada, std::function<void()> saidaForcada,
                       std::function<void()> encerrarLaco) {
    // Lives as long as the application; the loop's end runs on its thread.
    auto* aviso = new QObject(QCoreApplication::instance());
    std::thread([parada = std::move(parada), saidaForcada = std::move(saidaForcada), encerrar = std::move(encerrarLaco),
                 aviso] {
        const std::string pedido = EsperarPedidoDeEncerramento();
        // The watch first: everything after this may block.
        const auto limite = std::chrono::steady_clock::now() + kLimiteEncerramento;
        // Before the event loop is woken, so the line is queued before the end
        // can come (the log holds a caller for a moment at most).
        Registrar("Sinal de encerramento recebido (" + pedido + ")");
        parada->Sinalizar();
        // Posted to the event loop's thread: taking the queue's lock is all it waits for.
        QMetaObject::invokeMethod(aviso, encerrar, Qt::QueuedConnection);
        std::thread(Parar, parada).detach();
        if (OutroPedidoAte(limite)) Registrar("Segundo sinal de encerramento: o programa termina agora");
        else Registrar("O encerramento não terminou a tempo: o programa termina agora");
        saidaForcada();
    }).detach();
}

}  // namespace revorar
