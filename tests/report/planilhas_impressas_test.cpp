// Both sheets as their readers see them: products and a sales report at
// realistic widths (prices up to R$ 9.999.999,99, large quantities, dates
// with and without time, long names, negative values, totals in the hundreds
// of millions) printed by LibreOffice under the Brazilian and the American
// settings. No value may turn into ### for want of width, and every total
// must show in its column's format. Skipped, visibly, without LibreOffice.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ambiente_planilhas.h"
#include "libreoffice.h"
#include "platform/texto.h"
#include "report/planilha_produtos_venda.h"
#include "report/planilha_relatorio.h"

namespace revorar {
namespace {

// A value in ten-thousandths as a format with `casas` decimals shows it,
// Brazilian style ('.' groups, ',' decimals), or American style.
std::string Numero(int64_t dezmilesimos, int casas, bool brasileiro) {
    int64_t unidade = 1;
    for (int i = casas; i < 4; ++i) unidade *= 10;
    const int64_t m = std::llabs(dezmilesimos);
    const int64_t arredondado = (m + unidade / 2) / unidade;  // half away from zero
    int64_t divisor = 1;
    for (int i = 0; i < casas; ++i) divisor *= 10;
    std::string inteira = std::to_string(arredondado / divisor);
    for (size_t k = inteira.size(); k > 3;) inteira.insert(k -= 3, 1, brasileiro ? '.' : ',');
    std::string r = (dezmilesimos < 0 ? "-" : "") + inteira;
    if (casas > 0) {
        char f[32];
        std::snprintf(f, sizeof f, "%0*lld", casas, static_cast<long long>(arredondado % divisor));
        r += (brasileiro ? "," : ".") + std::string(f);
    }
    return r;
}

std::string SemGrupos(std::string numero, bool brasileiro) {
    numero.erase(std::remove(numero.begin(), numero.end(), brasileiro ? '.' : ','), numero.end());
    return numero;
}

// A value in ten-thousandths as an SQL literal.
std::string Literal(int64_t dezmilesimos) {
    char b[48];
    std::snprintf(b, sizeof b, "%s%lld.%04lld", dezmilesimos < 0 ? "-" : "",
                  static_cast<long long>(std::llabs(dezmilesimos) / 10000),
                  static_cast<long long>(std::llabs(dezmilesimos) % 10000));
    return b;
}

const char* const kFabricantes[] = {"Companhia Siderúrgica de Parafusos e Fixadores do Vale do Paraíba",
                                    "Ferragens Irmãos Albuquerque & Filhos", "Metalúrgica Ação"};

class PlanilhasImpressas : public teste::AmbientePlanilhas {
protected:
    void SetUp() override {
        AmbientePlanilhas::SetUp();
        if (!teste::LibreOfficeInstalado())
            GTEST_SKIP() << "LibreOffice (soffice) não está instalado: as planilhas não foram impressas";
    }
};

TEST_F(PlanilhasImpressas, NenhumValorViraCerquilhaETotaisComoASuaColuna) {
    // Products: every price and stock from cents to the millions, long names.
    std::string sql =
        "insert into tab_tipo_produto values (1, 'Produto acabado para revenda');\n"
        "insert into tab_grupo_produto values (1, 'Ferragens, fixadores e acessórios');\n"
        "insert into tab_atividade values (1, 'Construção civil e manutenção industrial');\n";
    for (int f = 0; f < 3; ++f)
        sql += "insert into cad_pessoa (id_pessoa, nm_pessoa, nm_pesquisa) values (" + std::to_string(f + 1) + ", " +
               LiteralSql(kFabricantes[f]) + ", " + LiteralSql(kFabricantes[f]) + ");\n";
    const int64_t centavos[] = {1, 99, 10000, 99999, 123456, 999999, 12345678, 99999999, 123456789, 999999999};
    for (int i = 0; i < 30; ++i) {
        const int64_t varejo = centavos[i % 10] * 100;  // in ten-thousandths
        const int64_t atacado = centavos[i % 10] * 9 / 10 * 100;
        const int64_t minimo = i == 19 ? -varejo : centavos[i % 10] / 2 * 100;
        sql +=
            "insert into cad_produto (id_produto, cd_produto, nm_produto, id_fabrica, id_tp_produto, id_gr_produto, "
            "id_atividade, vl_venda, vl_atacado, vl_minimo, st_venda) values (" +
            std::to_string(i + 1) + ", '" + std::to_string(100000 + i) + "', " +
            LiteralSql("Parafuso sextavado de aço inoxidável M12 x 150 mm com porca e arruela, caixa " +
                       std::to_string(i)) +
            ", " + std::to_string(i % 3 + 1) + ", 1, 1, 1, " + Literal(varejo) + ", " + Literal(atacado) + ", " +
            Literal(minimo) + ", 'S');\n";
        sql += "insert into cad_produto_estoque values (" + std::to_string(i + 1) + ", " + Literal(i * 456789123LL) +
               ");\n";
    }
    // Sales: long client names, dates, quantities, unit values, totals.
    banco.Executar(
        "create table vendas_impressas (nm_cliente varchar(100), dt_emissao date, dh_cadastro timestamp, "
        "qt_produto numeric(15,4), vl_unitario numeric(15,4), vl_total numeric(15,4), "
        "participacao numeric(15,4), qtde_venda_avaliacao_geral numeric(15,4))");
    int64_t somaQuantidade = 0, somaUnitario = 0, somaTotal = 0, somaParticipacao = 0, somaAvaliacao = 0;
    constexpr int kVendas = 150;  // a few printed pages
    for (int i = 0; i < kVendas; ++i) {
        // Whole in the decimals shown, so no total falls on a rounding tie.
        const int64_t quantidade = (i + 1) * 24691357LL % 999999999LL * 10;         // up to 999.999,999
        const int64_t unitario = i == 39 ? 99999999900LL : (i + 1) * 2469135700LL;  // up to 9.999.999,99
        const int64_t total = (i % 9 == 4 ? -1 : 1) * (i == 39 ? 99999999900LL : (i + 1) * 2345678900LL);
        const int64_t participacao = (i + 1) * 2500;
        const int64_t avaliacao = (i % 5 - 1) * 1234;
        somaQuantidade += quantidade;
        somaUnitario += unitario;
        somaTotal += total;
        somaParticipacao += participacao;
        somaAvaliacao += avaliacao;
        sql += "insert into vendas_impressas values (" +
               LiteralSql("Distribuidora de Materiais de Construção Irmãos Albuquerque & Filhos Ltda - Filial " +
                          std::to_string(i + 1)) +
               ", dateadd(" + std::to_string(i * 9) + " day to date '2024-01-01'), dateadd(" + std::to_string(i * 997) +
               " minute to timestamp '2024-12-31 08:00:00'), " + Literal(quantidade) + ", " + Literal(unitario) + ", " +
               Literal(total) + ", " + Literal(participacao) + ", " + Literal(avaliacao) + ");\n";
    }
    const char* legendas[] = {"Cliente",        "Emissão",     "Cadastro",     "Quantidade",
                              "Valor Unitário", "Valor Total", "Participação", "Avaliação Geral"};
    sql +=
        "insert into tab_relatorio (id_relatorio, nm_relatorio) values (1, 'Vendas por Cliente');\n"
        "insert into tab_relatorio (id_relatorio, nm_relatorio) values (2, 'Vendas sem Resultado');\n";
    for (int k = 0; k < 8; ++k) {
        const std::string campo = std::to_string(9001 + k);  // past the catalogue's own fields
        sql += "insert into fix_relatorio_campo (id_relatorio_campo, ds_legenda_coluna) values (" + campo + ", " +
               LiteralSql(legendas[k]) + ");\n";
        for (int id = 1; id <= 2; ++id)
            sql += "insert into tab_relatorio_coluna values (" + std::to_string(9000 + 10 * id + k) + ", " +
                   std::to_string(id) + ", " + campo + ", " + std::to_string(k + 1) + ");\n";
    }
    banco.Executar(sql);

    const std::string vendas =
        "select nm_cliente, dt_emissao, dh_cadastro, qt_produto, vl_unitario, vl_total, "
        "participacao, qtde_venda_avaliacao_geral from vendas_impressas";
    GerarPlanilhaProdutosVenda("Produtos para Venda", banco.Con());
    GerarPlanilhaRelatorio(1, vendas + " order by dt_emissao", banco.Con());
    GerarPlanilhaRelatorio(2, vendas + " where 1 = 0", banco.Con());
    const std::vector<std::string> arquivos = {Arquivo("Produtos para Venda"), Arquivo("Vendas por Cliente"),
                                               Arquivo("Vendas sem Resultado")};
    for (const std::string& a : arquivos) Ler(a);  // xlrd and Gnumeric agree

    for (const bool brasileiro : {true, false}) {
        const std::string idioma = brasileiro ? "pt_BR.UTF-8" : "en_US.UTF-8";
        const auto impressos = teste::ImpressoPeloLibreOffice(arquivos, idioma);
        ASSERT_EQ(impressos.count(""), 0u) << impressos.at("");
        for (const std::string& a : arquivos) {
            const std::string& texto = impressos.at(a);
            EXPECT_EQ(texto.find("###"), std::string::npos) << idioma << ", " << a << ":\n" << texto;
        }
        const std::string& produtos = impressos.at(Arquivo("Produtos para Venda"));
        for (const std::string& preco :
             {"R$ " + Numero(99999999900LL, 2, brasileiro), "(R$ " + Numero(99999999900LL, 2, brasileiro) + ")",
              Numero(29 * 456789123LL, 3, brasileiro)})
            EXPECT_NE(produtos.find(preco), std::string::npos) << idioma << ": " << preco << "\n" << produtos;

        // Totals in their columns' formats: the quantity mask, the unit value
        // mask, the currency display, ###.##0,00 and the percentage.
        const std::string& impresso = impressos.at(Arquivo("Vendas por Cliente"));
        const std::string total = Numero(somaTotal, 2, brasileiro);
        const std::string totais[] = {
            Numero(somaQuantidade, 3, brasileiro),
            Numero(somaUnitario, 2, brasileiro),
            total[0] == '-' ? "-R$ " + total.substr(1) : "R$ " + total,
            Numero(somaParticipacao, 2, brasileiro),
            SemGrupos(Numero(somaAvaliacao * 100, 1, brasileiro), brasileiro) + "%",  // ##0,0% does not group
        };
        for (const std::string& t : totais)
            EXPECT_NE(impresso.find(t), std::string::npos) << idioma << ": total " << t << "\n" << impresso;
        EXPECT_NE(impresso.find("31/12/2024 08:00:00"), std::string::npos) << idioma;
        // One page wide, as many pages as the rows need: every page shows
        // the column titles, its number, and every client is printed once.
        std::vector<std::string> paginas;
        for (size_t i = 0, f; i < impresso.size(); i = f + 1) {
            f = std::min(impresso.find('\f', i), impresso.size());
            if (impresso.find_first_not_of(" \n", i) < f) paginas.push_back(impresso.substr(i, f - i));
        }
        EXPECT_GE(paginas.size(), 2u) << idioma;
        EXPECT_LE(paginas.size(), 6u) << idioma;
        int clientes = 0;
        for (size_t k = 0; k < paginas.size(); ++k) {
            for (const char* titulo : {"Cliente", "Emissão", "Valor Total", "Avaliação Geral"})
                EXPECT_NE(paginas[k].find(titulo), std::string::npos) << idioma << ", página " << k + 1;
            const std::string rodape = "Página " + std::to_string(k + 1) + " de " + std::to_string(paginas.size());
            EXPECT_NE(paginas[k].find(rodape), std::string::npos) << idioma << ":\n" << paginas[k];
            for (size_t i = paginas[k].find("Filial "); i != std::string::npos; i = paginas[k].find("Filial ", i + 1))
                ++clientes;
        }
        EXPECT_EQ(clientes, kVendas) << idioma;
        const std::string& vazio = impressos.at(Arquivo("Vendas sem Resultado"));
        EXPECT_NE(vazio.find("R$ " + Numero(0, 2, brasileiro)), std::string::npos) << idioma << "\n" << vazio;
    }
}

}  // namespace
}  // namespace revorar
