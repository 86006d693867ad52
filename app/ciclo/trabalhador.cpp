/*
 * Runs queued tasks one after another on a single thread. Laco takes them from the queue, and a
 * running task can call AtenderPendentes to serve newer ones nested inside itself. The mutex
 * guards the queue, the count of running tasks and the finished flag, and one condition variable
 * wakes both the worker and whoever waits for it. A stop wins over queued tasks, which are then
 * dropped.
 */
#include "app/ciclo/trabalhador.h"

#include "platform/registro.h"

namespace revorar {

Trabalhador::Trabalhador(Cancelamento& parada) : parada_(parada) {
    thread_ = std::thread([this] { Laco(); });
    id_ = thread_.get_id();
}

// Waits without a limit, unless Parar has already joined the thread.
Trabalhador::~Trabalhador() {
    if (thread_.joinable()) {
        parada_.Pedir();
        Acordar();
        thread_.join();
    }
}

void Trabalhador::Enfileirar(Tarefa tarefa) {
    {
        std::lock_guard lock(trava_);
        fila_.push_back(std::move(tarefa));
        // Wakes all, because a single wake could reach a thread waiting for idleness instead of
        // the worker.
        aviso_.notify_all();
    }
}

void Trabalhador::Rodar(Tarefa& tarefa) {
    try {
        tarefa();
    } catch (const Interrompido&) {
        // Laco counts the outer task as 1, so 2 or more means a nested one; at the top level the
        // interruption ends here, silently.
        if (rodando_ > 1) throw;  // a nested task leaves with the pass around it
    } catch (const std::exception& e) {
        Registrar(std::string("Erro não tratado: ") + e.what());
    } catch (...) {
        Registrar("Erro não tratado");
    }
}

void Trabalhador::AtenderPendentes() {
    for (;;) {
        Tarefa tarefa;
        {
            std::lock_guard lock(trava_);
            if (fila_.empty() || parada_.Pedido()) return;
            tarefa = std::move(fila_.front());
            fila_.pop_front();
            ++rodando_;
        }
        // Lowers the count even when Rodar rethrows an interruption from a nested task.
        struct Fim {
            Trabalhador& t;
            ~Fim() {
                std::lock_guard lock(t.trava_);
                --t.rodando_;
            }
        } fim{*this};
        Rodar(tarefa);
    }
}

void Trabalhador::Laco() {
    for (;;) {
        Tarefa tarefa;
        {
            std::unique_lock lock(trava_);
            aviso_.wait(lock, [this] { return !fila_.empty() || parada_.Pedido(); });
            if (parada_.Pedido()) break;
            tarefa = std::move(fila_.front());
            fila_.pop_front();
            ++rodando_;
        }
        // Runs without the lock, so the task itself can queue more work.
        Rodar(tarefa);
        {
            std::lock_guard lock(trava_);
            --rodando_;
            aviso_.notify_all();
        }
    }
    std::lock_guard lock(trava_);
    fila_.clear();
    terminou_ = true;
    aviso_.notify_all();
}

bool Trabalhador::Parar(std::chrono::milliseconds limite) {
    if (!thread_.joinable()) return true;
    // A stop asked elsewhere (a signal) has its own thread for the hooks,
    // which may block: this one then only waits, up to its limit.
    const bool pedeAqui = !parada_.Pedido();
    if (pedeAqui) parada_.Pedir();
    Acordar();
    const auto fim = std::chrono::steady_clock::now() + limite;
    std::unique_lock lock(trava_);
    // Waits in slices of up to 200 ms and repeats the stop hooks after each, in case the task has
    // entered another blocking call since. The lock is released meanwhile, as the worker needs it
    // to finish.
    while (!terminou_) {
        const auto agora = std::chrono::steady_clock::now();
        if (agora >= fim) break;
        aviso_.wait_for(lock,
                        std::min<std::chrono::steady_clock::duration>(fim - agora, std::chrono::milliseconds(200)),
                        [this] { return terminou_; });
        if (!terminou_ && pedeAqui) {
            lock.unlock();
            parada_.RepetirGanchos();
            lock.lock();
        }
    }
    const bool terminou = terminou_;
    lock.unlock();
    // Joined only once Laco has finished; after a timeout the thread stays joinable for a later
    // call or the destructor.
    if (terminou) thread_.join();
    return terminou;
}

// Under the mutex: the worker tests the stop and then blocks, and a notify
// between the two would be lost.
void Trabalhador::Acordar() {
    std::lock_guard lock(trava_);
    aviso_.notify_all();
}

bool Trabalhador::Ocioso() {
    std::lock_guard lock(trava_);
    return (fila_.empty() && rodando_ == 0) || terminou_;
}

// Must not be called from a task, which counts as running itself and would wait forever.
void Trabalhador::AguardarOcioso() {
    std::unique_lock lock(trava_);
    aviso_.wait(lock, [this] { return (fila_.empty() && rodando_ == 0) || terminou_; });
}

}  // namespace revorar
