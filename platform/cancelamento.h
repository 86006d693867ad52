#pragma once
// A request to stop, asked from one thread (a signal, the window going away)
// and seen by the blocking steps of another: waits end at once, and the
// hooks run, which cancel what cannot watch a flag (a running statement).
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

namespace revorar {

// Thrown where stopped work leaves. It is no std::exception, so no error
// guard on the way reports it as a failure.
struct Interrompido {};

class Cancelamento {
public:
    Cancelamento() = default;
    Cancelamento(const Cancelamento&) = delete;
    Cancelamento& operator=(const Cancelamento&) = delete;

    // Any thread; wakes every Aguardar and runs the hooks.
    void Pedir();
    // Pedir without the hooks: never blocks, for a thread that must stay
    // free (the one that takes the stop signals) and leaves the hooks to
    // another.
    void Sinalizar();
    bool Pedido() const { return pedido_.load(); }
    // Throws Interrompido once a stop was asked.
    void Verificar() const;
    // Waits `milissegundos` or until a stop is asked; true when asked.
    bool Aguardar(int milissegundos);

    // Run at Pedir and at every RepetirGanchos, on the asking thread. A hook
    // must be quick and must not throw. Its owner forgets it (with the id
    // returned) before what it touches goes away.
    int AoPedir(std::function<void()> gancho);
    void Esquecer(int id);
    // For work that began just after the first call missed it.
    void RepetirGanchos();

private:
    std::atomic<bool> pedido_{false};
    std::mutex trava_;
    std::condition_variable aviso_;
    // Held while hooks run, so Esquecer never returns during its hook.
    std::mutex travaGanchos_;
    std::vector<std::pair<int, std::function<void()>>> ganchos_;
    int proximoId_ = 1;
};

}  // namespace revorar
