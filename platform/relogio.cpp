/*
 * Reads the local time, and waits in slices of at most 250 ms. Progress is marked before each
 * slice, and a stop asked during one ends the whole wait.
 */
#include "platform/relogio.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <thread>

#include "platform/data_local.h"
#include "platform/progresso.h"

namespace revorar {
namespace {

// A wait is the pass at work: it marks progress this often.
constexpr std::chrono::milliseconds kFatia{250};

}  // namespace

DataHora RelogioSistema::Agora() const {
    using namespace std::chrono;
    const auto agora = system_clock::now();
    const std::time_t t = system_clock::to_time_t(agora);
    const std::tm local = HoraLocal(t);
    const int ms = static_cast<int>(duration_cast<milliseconds>(agora.time_since_epoch()).count() % 1000);
    // tm counts years from 1900 and months from 0; a leap second, 60, is stored as 59.
    return DataHora::De(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                        local.tm_sec > 59 ? 59 : local.tm_sec, ms);
}

void RelogioSistema::Aguardar(int milissegundos) {
    using namespace std::chrono;
    // Measured on the steady clock, so a change of the system time neither lengthens nor shortens
    // the wait.
    const auto fim = steady_clock::now() + milliseconds(milissegundos);
    for (;;) {
        MarcarProgresso();
        const auto falta = duration_cast<milliseconds>(fim - steady_clock::now());
        if (falta <= milliseconds::zero()) return;
        // A wait of 600 ms runs as slices of about 250, 250 and 100.
        const auto fatia = std::min(falta, kFatia);
        if (!parada_) std::this_thread::sleep_for(fatia);
        else if (parada_->Aguardar(static_cast<int>(fatia.count()))) return;
    }
}

}  // namespace revorar
