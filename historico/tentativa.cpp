/*
 * Turns an attempt's outcome, duration and workbook size into the Portuguese text shown to the
 * user, with a decimal comma and integer arithmetic throughout.
 */
#include "historico/tentativa.h"

#include <algorithm>

namespace revorar {

const char* TextoDesfecho(Desfecho d) {
    switch (d) {
        case Desfecho::Publicado: return "publicado";
        case Desfecho::FalhaGeracao: return "falha na geração";
        case Desfecho::FalhaEnvio: return "falha no envio";
        case Desfecho::Recusado: return "recusado";
        case Desfecho::Interrompido: return "interrompido";
    }
    return "?";
}

std::string TextoDuracao(const Tentativa& t) {
    // Tenths of a second are cut, not rounded, and an end before the start counts as zero: 24900
    // ticks give 24 tenths, "2,4 s".
    const int64_t decimos = std::max<int64_t>(0, t.fim.Ticks() - t.inicio.Ticks()) / (DataHora::kTicksPorSegundo / 10);
    if (decimos < 600) return std::to_string(decimos / 10) + "," + std::to_string(decimos % 10) + " s";
    return std::to_string(decimos / 600) + " min " + std::to_string(decimos / 10 % 60) + " s";
}

std::string TextoTamanho(int64_t bytes) {
    if (bytes < 0) return "-";
    if (bytes < 1024) return std::to_string(bytes) + " B";
    const int64_t kb = (bytes * 10 + 512) / 1024;
    // Tested after rounding, so 1048575 bytes, which round to 10240 tenths, show as "1,0 MB" and
    // not "1024,0 KB".
    if (kb < 10240) return std::to_string(kb / 10) + "," + std::to_string(kb % 10) + " KB";
    const int64_t mb = (bytes * 10 + 512 * 1024) / (1024 * 1024);
    return std::to_string(mb / 10) + "," + std::to_string(mb % 10) + " MB";
}

}  // namespace revorar
