/*
 * Gives two builders of different shapes one signature that returns the workbook's path, and
 * registers them by report kind.
 */
#include "app/ciclo/geradores_planilhas.h"

#include "report/gerar_relatorio_vendas.h"
#include "report/planilha_produtos_venda.h"
#include "report/planilha_relatorio.h"

namespace revorar {
namespace {

std::string Vendas(const Relatorio& r, const Periodo& p, Conexao& conexao) {
    std::string caminho;
    // The sales builder passes its SQL to this callback, which writes the sheet; if it is not
    // called, the path stays empty and nothing is sent.
    GerarRelatorioVendas(
        r.id, Inteiro32(r.idEmpresa), p.inicio, p.fim, conexao,
        [&caminho](int id, const std::string& sql, Conexao& c) { caminho = GerarPlanilhaRelatorio(id, sql, c); });
    return caminho;
}

std::string Produtos(const Relatorio& r, const Periodo&, Conexao& conexao) {
    return GerarPlanilhaProdutosVenda(r.nome, conexao);
}

}  // namespace

GeradoresPlanilhas::GeradoresPlanilhas() {
    tipos[1] = {.porPeriodo = true, .gerar = Vendas};
    demais = {.porPeriodo = false, .gerar = Produtos};
}

}  // namespace revorar
