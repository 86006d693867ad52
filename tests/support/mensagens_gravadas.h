/*
 * Replaces two outside effects with recordings: message boxes are appended to a list in call order
 * and waits are noted without sleeping, so a test can read both back afterwards.
 */
#pragma once
// Test stand-ins for the two things the house injects: message boxes and time.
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

}  // namespace revorar::teste
