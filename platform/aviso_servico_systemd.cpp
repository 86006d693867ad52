// AvisoServico through libsystemd, on Linux.
#include <systemd/sd-daemon.h>

#include "platform/ajustes.h"
#include "platform/aviso_servico.h"
#include "platform/registro.h"
#include "platform/texto.h"

namespace revorar {

AvisoServico::AvisoServico() {
    // The manager's own variables; libsystemd reads them again itself.
    ativo_ = !TextoAjuste("NOTIFY_SOCKET").empty();
    // The 0 arguments leave the environment in place, so later calls still find the manager's
    // variables. A zero or negative answer leaves `vigia_` empty.
    uint64_t usec = 0;
    if (ativo_ && sd_watchdog_enabled(0, &usec) > 0 && usec > 0) vigia_ = std::chrono::microseconds(usec);
}

void AvisoServico::Enviar(const std::string& texto) {
    if (!ativo_) return;
    // sd_notify returns a negated errno, hence `-r`. A failed notice is only logged, so the work
    // goes on.
    if (const int r = sd_notify(0, texto.c_str()); r < 0)
        Registrar("Aviso ao gerenciador de serviços não enviado (" + UmaLinha(texto) + ")" + DetalheSistema(-r));
}

void AvisoServico::Pronto(const std::string& estado) { Enviar("READY=1\nSTATUS=" + UmaLinha(estado)); }
void AvisoServico::Estado(const std::string& estado) { Enviar("STATUS=" + UmaLinha(estado)); }
void AvisoServico::Vivo() { Enviar("WATCHDOG=1"); }

void AvisoServico::Parando() {
    // The flag is set before sending, so a failed STOPPING=1 is not tried again.
    if (parando_) return;
    parando_ = true;
    Enviar("STOPPING=1");
}

}  // namespace revorar
