#pragma once
// Time and the 3-second waits come from outside, so a test runs a whole
// publication pass in milliseconds with a fixed "now".
#include "data_hora.h"

namespace revorar {

class Relogio {
public:
    virtual ~Relogio() = default;
    virtual DataHora Agora() const = 0;          // workstation's local date and time
    virtual void Aguardar(int milissegundos) = 0; // blocks without processing events
};

// The real clock: local time of this machine, waits with sleep.
class RelogioSistema : public Relogio {
public:
    DataHora Agora() const override;
    void Aguardar(int milissegundos) override;
};

}  // namespace revorar
