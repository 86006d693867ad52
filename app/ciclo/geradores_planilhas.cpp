#include "app/ciclo/geradores_planilhas.h"

#include "report/gerar_relatorio_vendas.h"
#include "report/planilha_produtos_venda.h"
#include "report/planilha_relatorio.h"

namespace revorar {

void GeradoresPlanilhas::GerarRelatorioVendas(int idRelatorio, int idEmpresa, DataHora inicio, DataHora fim,
                                              Conexao& conexao) {
    revorar::GerarRelatorioVendas(idRelatorio, idEmpresa, inicio, fim, conexao, GerarPlanilhaRelatorio);
}

void GeradoresPlanilhas::GerarPlanilhaProdutosVenda(const std::string& nomePlanilha, Conexao& conexao) {
    revorar::GerarPlanilhaProdutosVenda(nomePlanilha, conexao);
}

}  // namespace revorar
