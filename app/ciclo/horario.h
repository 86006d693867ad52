#pragma once
// The publication hour of a report (HO_PUBLICACAO) and the next
// publication time computed from it.
#include <string_view>

#include "platform/data_hora.h"

namespace revorar {

// Hours, then optionally ':' and minutes, then optionally ':' and seconds,
// blanks around allowed. A text without any digit (an empty one included)
// is 00:00. Hours above 23, minutes or seconds above 59, or any other form
// throw Erro "'<texto>' não é um horário válido". The result is a time of
// day (day zero).
DataHora LerHoraPublicacao(std::string_view texto);

// `proxima` as given, or one day later when the clock's "hh:mm" is equal to
// or past the "hh:mm" of `proxima` (compared as texts).
DataHora AjustarProximaPublicacao(DataHora agora, DataHora proxima);

}  // namespace revorar
