#pragma once
// The sheet builders by report kind (ID_TP_RELATORIO): the cycle looks a due
// report's kind up here and calls its builder, which writes the workbook and
// returns its path (empty: nothing was written, nothing is sent) and rows. A kind
// the table does not hold gets `demais`. Tests hand the cycle a table whose
// builders write a known file.
#include <functional>
#include <map>
#include <string>

#include "app/ciclo/periodo.h"
#include "report/relatorio.h"
#include "sheet/moldura.h"

namespace revorar {

class Conexao;

// `agora`: the pass's clock, for what the workbook says of when it was built.
using GerarPlanilhaFn = std::function<PlanilhaGerada(const Relatorio&, const Periodo&, Conexao&, DataHora agora)>;

struct TipoRelatorio {
    // Covers the months of QT_MESES_PUBLICACAO back to today, so it is
    // refused without them; the others get an empty period.
    bool porPeriodo = false;
    GerarPlanilhaFn gerar;
};

struct TabelaGeradores {
    std::map<int, TipoRelatorio> tipos;
    TipoRelatorio demais;

    const TipoRelatorio& Para(int tipo) const {
        const auto it = tipos.find(tipo);
        return it == tipos.end() ? demais : it->second;
    }
};

}  // namespace revorar
