/*
 * Converts between calendar fields and one signed count of ticks from day zero. The count is split
 * by floor division into a day number and a time within that day, and the getters, the serial
 * number and the formatting all start from those two parts, which keeps them right for dates
 * before day zero as well.
 */
#include "platform/data_hora.h"

#include <chrono>
#include <cstdio>
#include <stdexcept>

namespace revorar {
namespace {

using namespace std::chrono;

constexpr sys_days kDiaZero = sys_days{year{1899} / December / 30};

// C++ division truncates towards zero; this takes one off when there is a remainder and the signs
// differ. One tick before day zero gives day -1, not 0, and leaves TicksDoDia at 863999999, the
// last tick of 29 Dec 1899.
int64_t DivPiso(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

year_month_day Civil(int64_t dias) { return year_month_day{kDiaZero + days{dias}}; }

}  // namespace

DataHora DataHora::De(int ano, int mes, int dia, int hora, int minuto, int segundo, int milissegundo) {
    const year_month_day ymd{year{ano}, month{static_cast<unsigned>(mes)}, day{static_cast<unsigned>(dia)}};
    if (mes < 1 || dia < 1 || !ymd.ok()) throw std::invalid_argument("Data inválida");
    if (hora < 0 || hora > 23 || minuto < 0 || minuto > 59 || segundo < 0 || segundo > 59 || milissegundo < 0 ||
        milissegundo > 999)
        throw std::invalid_argument("Hora inválida");
    const int64_t d = (sys_days{ymd} - kDiaZero).count();
    // A millisecond is 10 ticks. For 05.03.2024 08:00 the day number is 45356 and the time
    // 288000000 ticks, a third of a day.
    const int64_t t = ((hora * 60 + minuto) * 60 + segundo) * kTicksPorSegundo + milissegundo * 10;
    return DeTicks(d * kTicksPorDia + t);
}

int64_t DataHora::Dias() const { return DivPiso(ticks_, kTicksPorDia); }
int64_t DataHora::TicksDoDia() const { return ticks_ - Dias() * kTicksPorDia; }

int DataHora::Ano() const { return static_cast<int>(Civil(Dias()).year()); }
int DataHora::Mes() const { return static_cast<int>(static_cast<unsigned>(Civil(Dias()).month())); }
int DataHora::Dia() const { return static_cast<int>(static_cast<unsigned>(Civil(Dias()).day())); }
int DataHora::Hora() const { return static_cast<int>(TicksDoDia() / (3600 * kTicksPorSegundo)); }
int DataHora::Minuto() const { return static_cast<int>(TicksDoDia() / (60 * kTicksPorSegundo) % 60); }
int DataHora::Segundo() const { return static_cast<int>(TicksDoDia() / kTicksPorSegundo % 60); }
// The tenth of a millisecond that a tick can hold is cut, not rounded.
int DataHora::Milissegundo() const { return static_cast<int>(TicksDoDia() % kTicksPorSegundo / 10); }

double DataHora::Serial() const {
    // The fraction is added to the floored day even before day zero: six hours before it is -1 +
    // 0.75 = -0.25.
    return static_cast<double>(Dias()) + static_cast<double>(TicksDoDia()) / static_cast<double>(kTicksPorDia);
}

// Scans the mask from left to right and replaces each token where it starts. Here mm is the month
// wherever it stands, and minutes are nn. A letter left over from a token is copied, so "ddd" on
// the 5th gives "05d".
std::string DataHora::Formatar(std::string_view m) const {
    const year_month_day ymd = Civil(Dias());
    std::string r;
    char buf[16];
    auto num = [&](int v, int largura) {
        std::snprintf(buf, sizeof buf, "%0*d", largura, v);
        r += buf;
    };
    for (size_t i = 0; i < m.size();) {
        const std::string_view rest = m.substr(i);
        if (rest.starts_with("yyyy")) {
            num(static_cast<int>(ymd.year()), 4);
            i += 4;
        } else if (rest.starts_with("zzz")) {
            num(Milissegundo(), 3);
            i += 3;
        } else if (rest.starts_with("dd")) {
            num(static_cast<int>(static_cast<unsigned>(ymd.day())), 2);
            i += 2;
        } else if (rest.starts_with("mm")) {
            num(static_cast<int>(static_cast<unsigned>(ymd.month())), 2);
            i += 2;
        } else if (rest.starts_with("hh")) {
            num(Hora(), 2);
            i += 2;
        } else if (rest.starts_with("nn")) {
            num(Minuto(), 2);
            i += 2;
        } else if (rest.starts_with("ss")) {
            num(Segundo(), 2);
            i += 2;
        } else {
            r += m[i];
            ++i;
        }
    }
    return r;
}

}  // namespace revorar
