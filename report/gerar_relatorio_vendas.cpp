/*
 * Has a builder assemble the report's SELECT and hands it to the callback while the builder, which
 * owns the text, is still alive; an empty callback is skipped.
 */
#include "report/gerar_relatorio_vendas.h"

#include "report/montador_relatorio_vendas.h"

namespace revorar {

void GerarRelatorioVendas(int idRelatorio, int idEmpresa, DataHora inicio, DataHora fim, Conexao& conexao,
                          const GerarPlanilhaRelatorioFn& planilha) {
    MontadorRelatorioVendas montador(conexao);
    const std::string& sql = montador.Montar(idRelatorio, idEmpresa, inicio, fim);
    if (sql.empty()) return;  // a report without columns: nothing to write
    if (planilha) planilha(idRelatorio, sql, conexao);
}

}  // namespace revorar
