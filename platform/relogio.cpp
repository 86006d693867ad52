#include "platform/relogio.h"

#include <chrono>
#include <ctime>
#include <thread>

#include "platform/data_local.h"

namespace revorar {

DataHora RelogioSistema::Agora() const {
    using namespace std::chrono;
    const auto agora = system_clock::now();
    const std::time_t t = system_clock::to_time_t(agora);
    const std::tm local = HoraLocal(t);
    const int ms = static_cast<int>(duration_cast<milliseconds>(agora.time_since_epoch()).count() % 1000);
    return DataHora::De(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                        local.tm_sec > 59 ? 59 : local.tm_sec, ms);
}

void RelogioSistema::Aguardar(int milissegundos) {
    if (parada_) {
        parada_->Aguardar(milissegundos);
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(milissegundos));
}

}  // namespace revorar
