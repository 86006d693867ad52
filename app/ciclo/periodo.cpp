#include "app/ciclo/periodo.h"

#include "platform/erro.h"

namespace revorar {

Periodo CalcularPeriodo(DataHora hoje, int64_t meses) {
    // Beyond this the day arithmetic would leave every calendar behind.
    constexpr int64_t kLimite = 120000;
    if (meses > kLimite || meses < -kLimite)
        throw Erro("Quantidade de meses para publicação inválida: " + std::to_string(meses));
    const DataHora t = hoje.Data();
    // T - d1 is the last day of the previous month; + 16 the 16th of this one.
    const DataHora ancora = t.MaisDias(-t.Dia() + 16 - 30 * meses);
    return {ancora.MaisDias(-ancora.Dia() + 1), t};
}

}  // namespace revorar
