#pragma once
// The real sheet builders: kind 1 is the sales report (query builder, then
// sales sheet); every other kind, an empty one included, the
// products-for-sale list named after the report.
#include "app/ciclo/tabela_geradores.h"

namespace revorar {

struct GeradoresPlanilhas : TabelaGeradores {
    GeradoresPlanilhas();
};

}  // namespace revorar
