#pragma once
// The period a sales report covers: whole months back from today, each
// month counted as 30 days from the 16th of the current month, so that up
// to 30 months the start is the first day of the calendar month that many
// months back (from 31 on the steps can land one month later).
#include <cstdint>

#include "platform/data_hora.h"

namespace revorar {

struct Periodo {
    DataHora inicio;  // first day of the anchor's month, 00:00
    DataHora fim;     // today, 00:00
};

Periodo CalcularPeriodo(DataHora hoje, int64_t meses);

}  // namespace revorar
