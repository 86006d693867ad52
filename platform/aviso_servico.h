#pragma once
// The service manager's notify protocol (systemd's sd_notify), spoken only
// where the manager asked for it (NOTIFY_SOCKET): ready once the start-up
// steps are done, a one-line status, the watchdog's "still working", and
// the stop. Without a manager every call does nothing. One thread (the
// monitor's) speaks it.
#include <chrono>
#include <optional>
#include <string>

namespace revorar {

class AvisoServico {
public:
    AvisoServico();

    bool Ativo() const { return ativo_; }
    // The watchdog's limit for this process (WATCHDOG_USEC, when
    // WATCHDOG_PID names it or is unset); nothing without a watchdog.
    std::optional<std::chrono::microseconds> Vigia() const { return vigia_; }

    // READY=1, with the status.
    void Pronto(const std::string& estado);
    // STATUS=, one line (line breaks become blanks).
    void Estado(const std::string& estado);
    // WATCHDOG=1.
    void Vivo();
    // STOPPING=1, once.
    void Parando();

private:
    void Enviar(const std::string& texto);

    bool ativo_ = false;
    bool parando_ = false;
    std::optional<std::chrono::microseconds> vigia_;
};

}  // namespace revorar
