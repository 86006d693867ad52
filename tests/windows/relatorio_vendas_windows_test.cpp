// The sales report builder of the Windows build makes the very statements
// the Linux build made for the Linux suite's report definitions. There is
// no Firebird engine under Wine: the Linux suite recorded, for every
// statement it built, the definition's readings (each statement asked and
// the rows the database gave) and the statement; here the builder reads
// those readings alone, must ask the same statements in the same order,
// and must make the same text (scripts/test-windows names the folder in
// REVORAR_GRAVACOES_VENDAS).
#include <gtest/gtest.h>

#include <algorithm>

#include "gravacao_leitura.h"
#include "pasta_temporaria.h"
#include "platform/arquivos.h"
#include "platform/sistema_windows.h"
#include "processo_windows.h"
#include "report/montador_relatorio_vendas.h"

namespace revorar {
namespace {

TEST(RelatorioVendasWindows, MesmoSqlQueNoLinuxParaCadaDefinicao) {
    const std::string pasta = teste::CaminhoWindows(win::Variavel(L"REVORAR_GRAVACOES_VENDAS"));
    if (pasta.empty()) GTEST_SKIP() << "no recordings of the Linux suite (scripts/test-windows makes them)";
    std::vector<std::string> nomes = ListarPasta(pasta);
    std::sort(nomes.begin(), nomes.end());
    size_t comSql = 0;
    for (const std::string& nome : nomes) {
        SCOPED_TRACE(nome);
        const teste::Montagem m = teste::MontagemDeJson(teste::LerArquivo(pasta + "\\" + nome));
        teste::LeituraReproduzida leitura(m.leituras);
        try {
            EXPECT_EQ(MontadorRelatorioVendas(leitura).Montar(m.relatorio, m.empresa, m.inicio, m.fim), m.sql);
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
        }
        EXPECT_TRUE(leitura.Esgotada());  // no reading of the Linux build's left out
        comSql += !m.sql.empty();
    }
    // The suite's definitions: every kind of column, filter, join and order.
    EXPECT_GE(nomes.size(), 50u);
    EXPECT_GE(comSql, nomes.size() - 2);
}

}  // namespace
}  // namespace revorar
