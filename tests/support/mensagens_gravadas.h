#pragma once
// Test stand-ins for the two things the house injects: message boxes and time.
#include <atomic>
#include <chrono>
#include <string>
#include <vector>

#include "platform/mensagens.h"
#include "platform/relogio.h"

namespace revorar::teste {

struct MensagemMostrada {
    std::string texto;
    std::string titulo;
    Icone icone;
};

class MensagensGravadas : public Mensagens {
public:
    std::vector<MensagemMostrada> mostradas;
    void Mostrar(const std::string& texto, const std::string& titulo, Icone icone) override {
        mostradas.push_back({texto, titulo, icone});
    }
};

class RelogioFixo : public Relogio {
public:
    explicit RelogioFixo(DataHora inicio = {}) : agora(inicio) {}
    DataHora agora;
    // Waits in milliseconds, in call order. A wait does not move `agora`, so a test that needs
    // time to pass sets it itself.
    std::vector<int> esperas;
    DataHora Agora() const override { return agora; }
    void Aguardar(int milissegundos) override { esperas.push_back(milissegundos); }
};

// The machine's clock, which a test moves ahead (a wait sat out in no
// time); read safely from any thread, as the sending thread of alerts does.
class RelogioAdiantavel : public Relogio {
public:
    void Adiantar(std::chrono::seconds s) { avanco_ += s.count() * DataHora::kTicksPorSegundo; }
    DataHora Agora() const override { return DataHora::DeTicks(RelogioSistema().Agora().Ticks() + avanco_.load()); }
    void Aguardar(int) override {}

private:
    std::atomic<int64_t> avanco_{0};
};

}  // namespace revorar::teste
