#include "db/busca_paralela.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "db/cursor.h"
#include "db/lote.h"

namespace revorar {
namespace {

// The batches and the two queues they go round in: empty ones for the
// fetch, full ones for the consumer.
class Esteira {
public:
    Esteira() : lotes_(kLotesEmCurso) {
        for (Lote& l : lotes_) livres_.push_back(&l);
    }

    // The fetch's side. An empty batch, or none once the consumer failed.
    Lote* Livre() {
        std::unique_lock lock(trava_);
        aviso_.wait(lock, [this] { return !livres_.empty() || consumoFalhou_; });
        if (consumoFalhou_) return nullptr;
        Lote* l = livres_.front();
        livres_.pop_front();
        return l;
    }
    void Entregar(Lote* lote) { Por(cheios_, lote); }
    // No more batches: the consumer ends after those handed over, or at
    // once when the fetch failed.
    void Concluir(bool falhou) {
        const std::lock_guard lock(trava_);
        fim_ = true;
        buscaFalhou_ = falhou;
        aviso_.notify_all();
    }

    // The consumer's side. The next full batch, or none when there is no more.
    Lote* Cheio() {
        std::unique_lock lock(trava_);
        aviso_.wait(lock, [this] { return !cheios_.empty() || fim_; });
        if (buscaFalhou_ || cheios_.empty()) return nullptr;
        Lote* l = cheios_.front();
        cheios_.pop_front();
        return l;
    }
    void Devolver(Lote* lote) { Por(livres_, lote); }
    void Falhar() {
        const std::lock_guard lock(trava_);
        consumoFalhou_ = true;
        aviso_.notify_all();
    }

private:
    void Por(std::deque<Lote*>& fila, Lote* lote) {
        const std::lock_guard lock(trava_);
        fila.push_back(lote);
        aviso_.notify_all();
    }

    std::vector<Lote> lotes_;
    std::mutex trava_;
    std::condition_variable aviso_;
    std::deque<Lote*> livres_, cheios_;
    bool fim_ = false, buscaFalhou_ = false, consumoFalhou_ = false;
};

}  // namespace

void BuscarEmParalelo(Cursor& cursor, const std::function<void(const Lote&)>& consumir) {
    Esteira esteira;
    std::exception_ptr erroConsumo;
    std::thread consumidor([&] {
        try {
            while (Lote* l = esteira.Cheio()) {
                consumir(*l);
                esteira.Devolver(l);
            }
        } catch (...) {
            erroConsumo = std::current_exception();
            esteira.Falhar();
        }
    });

    std::exception_ptr erroBusca;
    try {
        for (bool mais = true; mais;) {
            Lote* l = esteira.Livre();
            if (!l) break;  // the consumer failed: its error goes to the caller
            mais = cursor.Buscar(*l, kLinhasPorLote, kBytesPorLote);
            if (l->Vazio()) esteira.Devolver(l);
            else esteira.Entregar(l);
        }
    } catch (...) {
        erroBusca = std::current_exception();
    }
    esteira.Concluir(erroBusca != nullptr);
    consumidor.join();
    if (erroBusca) std::rethrow_exception(erroBusca);
    if (erroConsumo) std::rethrow_exception(erroConsumo);
}

}  // namespace revorar
