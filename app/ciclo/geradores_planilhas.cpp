/*
 * Fills the inherited builder table with two adapters that share one signature, so the caller need
 * not know which sheet it gets. Each packs the clock time, and the period where it applies, into
 * the print data and returns the generated workbook.
 */
#include "app/ciclo/geradores_planilhas.h"

#include "report/gerar_relatorio_vendas.h"
#include "report/planilha_produtos_venda.h"
#include "report/planilha_relatorio.h"

namespace revorar {
namespace {

PlanilhaGerada Vendas(const Relatorio& r, const Periodo& p, Conexao& conexao, DataHora agora) {
    PlanilhaGerada caminho;
    DadosImpressao impressao;
    impressao.inicio = p.inicio;
    impressao.fim = p.fim;
    impressao.geradaEm = agora;
    // The workbook comes back through the callback, which captures locals by reference and so must
    // run before this function returns; if it never runs, the result stays default-constructed.
    GerarRelatorioVendas(
        r.id, Inteiro32(r.idEmpresa), p.inicio, p.fim, conexao,
        [&](int id, const std::string& sql, Conexao& c) { caminho = GerarPlanilhaRelatorio(id, sql, c, impressao); });
    return caminho;
}

PlanilhaGerada Produtos(const Relatorio& r, const Periodo&, Conexao& conexao, DataHora agora) {
    DadosImpressao impressao;
    // The period parameter is ignored, so inicio and fim keep their defaults.
    impressao.geradaEm = agora;
    return GerarPlanilhaProdutosVenda(r.nome, conexao, impressao);
}

}  // namespace

GeradoresPlanilhas::GeradoresPlanilhas() {
    // porPeriodo has to agree with the builder: Vendas reads the period, Produtos does not.
    tipos[1] = {.porPeriodo = true, .gerar = Vendas};
    demais = {.porPeriodo = false, .gerar = Produtos};
}

}  // namespace revorar
