#pragma once
// What a service manager hears: a datagram socket of the test's own, to be
// handed to the program as NOTIFY_SOCKET, that keeps every notice it gets
// (READY=1, STATUS=..., WATCHDOG=1, STOPPING=1) with the time it came.
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "pasta_temporaria.h"

namespace revorar::teste {

class ReceptorAvisos {
public:
    using Relogio = std::chrono::steady_clock;
    struct Aviso {
        Relogio::time_point quando;
        std::string texto;  // one datagram, possibly several lines
    };

    ReceptorAvisos();
    ~ReceptorAvisos();
    ReceptorAvisos(const ReceptorAvisos&) = delete;
    ReceptorAvisos& operator=(const ReceptorAvisos&) = delete;

    const std::string& Caminho() const { return caminho_; }
    std::vector<Aviso> Avisos() const;
    // The lines received so far that start with `prefixo` ("STATUS="), in order.
    std::vector<std::string> Linhas(const std::string& prefixo) const;
    // The times at which a datagram holding the line `linha` came.
    std::vector<Relogio::time_point> Vezes(const std::string& linha) const;
    // Waits up to `segundos` for a line starting with `prefixo`; true when one came.
    bool Esperar(const std::string& prefixo, double segundos) const;

private:
    PastaTemporaria pasta_;
    std::string caminho_;
    int fd_ = -1;
    std::atomic<bool> fim_{false};
    mutable std::mutex trava_;
    std::vector<Aviso> avisos_;
    std::thread thread_;
};

}  // namespace revorar::teste
