#pragma once
// Time and the 3-second waits come from outside, so a test runs a whole
// publication pass in milliseconds with a fixed "now".
#include "platform/cancelamento.h"
#include "platform/data_hora.h"

namespace revorar {

class Relogio {
public:
    virtual ~Relogio() = default;
    virtual DataHora Agora() const = 0;            // workstation's local date and time
    virtual void Aguardar(int milissegundos) = 0;  // blocks without processing events
};

// The real clock: local time of this machine. Its waits end early when the
// stop it is given is asked, so a stopping program never sits out a wait,
// and they mark progress as they tick (platform/progresso.h).
class RelogioSistema : public Relogio {
public:
    explicit RelogioSistema(Cancelamento* parada = nullptr) : parada_(parada) {}
    DataHora Agora() const override;
    void Aguardar(int milissegundos) override;

private:
    Cancelamento* parada_;
};

}  // namespace revorar
