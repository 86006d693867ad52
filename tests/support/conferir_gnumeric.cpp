/*
 * Counts a workbook as agreed when the checker script exits with 0 and prints exactly OK.
 */
#include "conferir_gnumeric.h"

#include "processo.h"

namespace revorar::teste {

std::string ConferirComGnumeric(const std::string& caminho) {
    const Saida s = Rodar(std::string(REVORAR_PYTHON) + " '" + REVORAR_CONFERIR_GNUMERIC + "' '" + caminho + "'");
    return s.status == 0 && s.texto == "OK\n" ? "" : s.texto;
}

}  // namespace revorar::teste
