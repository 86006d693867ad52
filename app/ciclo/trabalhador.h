#pragma once
// The publication pass's own thread. The Monitor hands it work (a tick, a
// click, a grid refresh) through a queue and never waits for it; the pass
// serves what was queued at its message points, as a single-threaded pass
// would have let window messages through there.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/cancelamento.h"

namespace revorar {

class Trabalhador {
public:
    using Tarefa = std::function<void()>;

    explicit Trabalhador(Cancelamento& parada);
    // Stops and joins; see Parar for a thread that does not end.
    ~Trabalhador();
    Trabalhador(const Trabalhador&) = delete;
    Trabalhador& operator=(const Trabalhador&) = delete;

    // Any thread. Tasks run in order on the worker; one that throws is
    // dropped (the caller's task catches what it wants reported).
    void Enfileirar(Tarefa tarefa);
    // On the worker, inside a task: runs the tasks queued meanwhile.
    void AtenderPendentes();

    // Asks the stop and waits up to `limite` for the thread to end,
    // repeating the stop's hooks meanwhile (a statement may have started
    // just after the first cancel). A stop already asked by someone else
    // leaves the hooks to them: then this only waits. False when it did not end: it still
    // runs, and only ending the process (or the destructor's join) is safe.
    bool Parar(std::chrono::milliseconds limite);

    // Blocks until the queue is empty and no task runs (tests, probes).
    void AguardarOcioso();
    bool Ocioso();
    bool NaThread() const { return std::this_thread::get_id() == id_; }

private:
    void Laco();
    void Acordar();
    void Rodar(Tarefa& tarefa);

    Cancelamento& parada_;
    std::mutex trava_;
    std::condition_variable aviso_;
    std::deque<Tarefa> fila_;
    int rodando_ = 0;        // tasks in progress, nested ones included
    bool terminou_ = false;  // the thread has left its loop
    std::thread thread_;
    std::thread::id id_;
};

}  // namespace revorar
