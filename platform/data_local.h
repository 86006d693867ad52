#pragma once
// Date texts in the user's locale, and file date stamps, as the ERP's
// platform gives them: the short date, a blank and the long time (the time
// left out at midnight); stamps in local time to the two-second step of the
// file systems the ERP was made for.
#include <ctime>
#include <string>

#include "platform/data_hora.h"

namespace revorar {

// `localidade` names a locale ("pt_BR.UTF-8"); empty means the user's
// (LC_ALL, LC_TIME, LANG; on Windows the user's regional settings, whose
// short date and long time these texts are). A locale that is not
// installed falls back to C.
std::string TextoDataHoraLocal(DataHora d, const std::string& localidade = "");
// Whether that locale writes dates as the C locale does (also when it is
// not installed and falls back to C).
bool LocalidadeC(const std::string& localidade = "");
// Reads such a text back; throws Erro when it does not read as a date.
DataHora LerDataHoraLocal(const std::string& texto, const std::string& localidade = "");

// Last modification of a file in local time, rounded down to an even
// second. Throws Erro when the file cannot be read.
DataHora CarimboArquivo(const std::string& caminho);

// The local broken-down time of `t` (localtime_r, which Windows lacks).
std::tm HoraLocal(std::time_t t);
// How many minutes the local zone is ahead of UTC (negative west of it) at
// the local time `d`, summer time included; 0 when the system cannot say.
int MinutosAFrenteDeUtc(DataHora d);

}  // namespace revorar
