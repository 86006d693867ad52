/*
 * Reads the quantity and value masks in one query and returns them with their separators swapped.
 */
#include "report/mascaras.h"

#include "db/consulta.h"

namespace revorar {

std::string TrocarSeparadores(std::string_view mascara) {
    std::string r(mascara);
    for (char& c : r) {
        // Both swaps happen in one pass, since replacing all commas and then all dots would turn
        // the new dots back.
        if (c == ',') c = '.';
        else if (c == '.') c = ',';
    }
    return r;
}

Mascaras LerMascaras(Conexao& conexao) {
    Consulta parametros(conexao);
    parametros.Abrir(" select FM_MASCARA_QUANTIDADE, FM_MASCARA_VALOR from tab_parametro where id_parametro = 1");
    return {TrocarSeparadores(parametros.Valor(0, "FM_MASCARA_QUANTIDADE").ComoTexto()),
            TrocarSeparadores(parametros.Valor(0, "FM_MASCARA_VALOR").ComoTexto())};
}

}  // namespace revorar
