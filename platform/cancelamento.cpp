/*
 * Keeps a stop request as a flag with a condition variable for waiting threads, and a list of
 * hooks under a mutex of its own. The flag is set before the hooks run.
 */
#include "platform/cancelamento.h"

#include <chrono>

namespace revorar {

void Cancelamento::Pedir() {
    Sinalizar();
    RepetirGanchos();
}

void Cancelamento::Sinalizar() {
    std::lock_guard lock(trava_);
    // Set under the lock that Aguardar holds while testing it, so the wake-up can't fall between
    // its test and its sleep.
    pedido_ = true;
    aviso_.notify_all();
}

void Cancelamento::Verificar() const {
    if (Pedido()) throw Interrompido{};
}

bool Cancelamento::Aguardar(int milissegundos) {
    std::unique_lock lock(trava_);
    return aviso_.wait_for(lock, std::chrono::milliseconds(milissegundos), [this] { return pedido_.load(); });
}

int Cancelamento::AoPedir(std::function<void()> gancho) {
    std::lock_guard lock(travaGanchos_);
    ganchos_.emplace_back(proximoId_, std::move(gancho));
    return proximoId_++;
}

void Cancelamento::Esquecer(int id) {
    std::lock_guard lock(travaGanchos_);
    std::erase_if(ganchos_, [id](const auto& g) { return g.first == id; });
}

void Cancelamento::RepetirGanchos() {
    std::lock_guard lock(travaGanchos_);
    for (const auto& g : ganchos_) g.second();
}

}  // namespace revorar
