#pragma once
// The real sheet builders: a sales report goes through the query builder to
// the sales sheet; a products-for-sale report to the products sheet.
#include "app/ciclo/geradores.h"

namespace revorar {

class GeradoresPlanilhas : public Geradores {
public:
    void GerarRelatorioVendas(int idRelatorio, int idEmpresa, DataHora inicio, DataHora fim, Conexao& conexao) override;
    void GerarPlanilhaProdutosVenda(const std::string& nomePlanilha, Conexao& conexao) override;
};

}  // namespace revorar
