/*
 * Parses the publication hour digit by digit and pushes a next publication to the following day
 * once its minute has come.
 */
#include "app/ciclo/horario.h"

#include <algorithm>
#include <cctype>

#include "platform/erro.h"
#include "platform/texto.h"

namespace revorar {

DataHora LerHoraPublicacao(std::string_view texto) {
    const std::string t = AparaBrancos(texto);
    // A text holding only separators, such as ":", also ends here as midnight.
    if (std::none_of(t.begin(), t.end(), [](unsigned char c) { return std::isdigit(c); })) return DataHora();
    const Erro invalido("'" + std::string(texto) + "' não é um horário válido");
    int partes[3] = {0, 0, 0};
    size_t i = 0;
    // "8:05" leaves {8, 5, 0}: the loop stops at the end of the text, so parts not given stay
    // zero.
    for (int n = 0; n < 3; ++n) {
        size_t digitos = 0;
        while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) {
            // Four digits at most keep the int from overflowing; "0008" still reads as 8.
            if (++digitos > 4) throw invalido;
            partes[n] = partes[n] * 10 + (t[i] - '0');
            ++i;
        }
        if (digitos == 0) throw invalido;
        if (i == t.size()) break;
        if (t[i] != ':' || n == 2) throw invalido;
        ++i;
        if (i == t.size()) throw invalido;
    }
    if (partes[0] > 23 || partes[1] > 59 || partes[2] > 59) throw invalido;
    return DataHora::DeTicks((partes[0] * 3600LL + partes[1] * 60LL + partes[2]) * DataHora::kTicksPorSegundo);
}

DataHora AjustarProximaPublicacao(DataHora agora, DataHora proxima) {
    // Dates and seconds play no part: 08:05:10 against 08:05:40 already moves a day.
    if (agora.Formatar("hh:nn") >= proxima.Formatar("hh:nn")) return proxima.MaisDias(1);
    return proxima;
}

}  // namespace revorar
