#pragma once
// A local date and time as the ERP stores it: 1/10000 s since 30 Dec 1899
// 00:00, the day zero that a NULL date-time reads as. Exact, so comparisons
// and the SQL texts built from it never drift.
#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

namespace revorar {

class DataHora {
public:
    static constexpr int64_t kTicksPorSegundo = 10000;
    static constexpr int64_t kTicksPorDia = 86400 * kTicksPorSegundo;

    constexpr DataHora() = default;
    static constexpr DataHora DeTicks(int64_t ticks) {
        DataHora d;
        d.ticks_ = ticks;
        return d;
    }
    // Throws std::invalid_argument for a date or time that does not exist.
    static DataHora De(int ano, int mes, int dia, int hora = 0, int minuto = 0, int segundo = 0, int milissegundo = 0);

    int64_t Ticks() const { return ticks_; }
    int64_t Dias() const;        // whole days since 30 Dec 1899 (floor)
    int64_t TicksDoDia() const;  // 0 .. kTicksPorDia-1
    DataHora Data() const { return DeTicks(Dias() * kTicksPorDia); }
    DataHora MaisDias(int64_t dias) const { return DeTicks(ticks_ + dias * kTicksPorDia); }
    bool EhZero() const { return ticks_ == 0; }

    int Ano() const;
    int Mes() const;
    int Dia() const;
    int Hora() const;
    int Minuto() const;
    int Segundo() const;
    int Milissegundo() const;

    // Days and fraction since 30 Dec 1899: the serial number of a spreadsheet date.
    double Serial() const;

    // Tokens: dd mm yyyy (date), hh nn ss zzz (time); anything else is copied.
    // "dd.mm.yyyy hh:nn:ss" gives 05.03.2024 08:00:00.
    std::string Formatar(std::string_view mascara) const;

    // NOLINTNEXTLINE(modernize-use-nullptr): clang-tidy 14 takes the 0 of the defaulted <=> for a pointer
    auto operator<=>(const DataHora&) const = default;

private:
    int64_t ticks_ = 0;
};

}  // namespace revorar
