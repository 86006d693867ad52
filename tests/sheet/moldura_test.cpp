// The frame around both sheet writers: the file in the Excel folder beside
// the program, refused names, the old file replaced, the empty workbook saved
// at once, and what reaches the caller when a step fails.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "ambiente_planilhas.h"
#include "db/consulta.h"
#include "db/erro_banco.h"
#include "platform/erro.h"
#include "sheet/moldura.h"
#include "sheet/planilha_produtos_venda.h"
#include "sheet/planilha_relatorio.h"

namespace revorar {
namespace {

using teste::AmbientePlanilhas;
using teste::EscreverArquivo;
using teste::LerArquivo;

TEST(TrocarSeparadores, TrocaVirgulaEPontoESoIsso) {
    struct Caso { const char* mascara; const char* esperado; };
    const Caso casos[] = {
        {"#,##0.000", "#.##0,000"},
        {"", ""},
        {"#,##0.00", "#.##0,00"},
        {"0.0%", "0,0%"},
        {"R$ #,##0.00;(R$ #,##0.00)", "R$ #.##0,00;(R$ #.##0,00)"},
        {"000", "000"},
    };
    for (const Caso& c : casos) EXPECT_EQ(TrocarSeparadores(c.mascara), c.esperado) << c.mascara;
}

using Moldura = AmbientePlanilhas;

TEST_F(Moldura, NomeQueNaoEhUmNomeDeArquivoEhRecusadoAntesDeTocarEmQualquerArquivo) {
    const std::string nomes[] = {"Vendas\\Sul", "Vendas/Sul", "C:Vendas", "..\\Vendas", std::string("Vendas\0.xls", 10)};
    for (const std::string& nome : nomes) {
        const uint64_t antes = banco.Con().ComandosEnviados;
        EXPECT_THROW(GerarPlanilhaProdutosVenda(nome, banco.Con()), Erro) << nome;
        EXPECT_EQ(banco.Con().ComandosEnviados, antes) << nome;  // not even the main query ran
        EXPECT_FALSE(std::filesystem::exists(PastaExcel())) << nome;
    }

    // The sales sheet takes its name from the report row: an Excel folder
    // that exists keeps what it holds.
    EscreverArquivo(Arquivo("Vendas"), "planilha antiga");
    EscreverArquivo(Arquivo("Sul"), "outra planilha");
    banco.Executar("insert into tab_relatorio (id_relatorio, nm_relatorio) values (7, 'Vendas\\Sul')");
    try {
        GerarPlanilhaRelatorio(7, "select 1 as a from rdb$database", banco.Con());
        ADD_FAILURE() << "nome com barra invertida aceito";
    } catch (const Erro& e) {
        EXPECT_NE(std::string(e.what()).find("Vendas\\Sul"), std::string::npos) << e.what();
    }
    EXPECT_EQ(NomesNaPastaExcel(), (std::set<std::string>{"Vendas.xls", "Sul.xls"}));
    EXPECT_EQ(LerArquivo(Arquivo("Vendas")), "planilha antiga");
    EXPECT_EQ(LerArquivo(Arquivo("Sul")), "outra planilha");
}

TEST_F(Moldura, PastaExcelCriadaEArquivoAntigoSubstituido) {
    // First generation: no Excel folder yet, no product for sale.
    ASSERT_FALSE(std::filesystem::exists(PastaExcel()));
    GerarPlanilhaProdutosVenda("Produtos para Venda", banco.Con());
    EXPECT_EQ(Ler(Arquivo("Produtos para Venda")).linhas, 1);
    EXPECT_EQ(NomesNaPastaExcel(), (std::set<std::string>{"Produtos para Venda.xls"}));  // no temporary left

    // Something else under that name is replaced by the new workbook.
    EscreverArquivo(Arquivo("Produtos para Venda"), "não é uma pasta de trabalho");
    banco.Executar("insert into cad_produto (id_produto, cd_produto, nm_produto, st_venda) values (1, 'X', 'Xis', 'S')");
    GerarPlanilhaProdutosVenda("Produtos para Venda", banco.Con());
    const teste::PastaLida l = Ler(Arquivo("Produtos para Venda"));
    EXPECT_EQ(l.linhas, 2);
    EXPECT_EQ(l.Em(2, 2).texto, "Xis");
    EXPECT_EQ(NomesNaPastaExcel(), (std::set<std::string>{"Produtos para Venda.xls"}));
}

TEST_F(Moldura, SemPastaExcelOErroEhODaPrimeiraGravacaoDepoisDaConsultaEDasMascaras) {
    // A file where the Excel folder belongs: the folder cannot be made and
    // the first save fails; the main query and the masks still run.
    EscreverArquivo(PastaExcel(), "um arquivo, não uma pasta");
    banco.Executar("insert into cad_produto (id_produto, cd_produto, nm_produto, st_venda) values (1, 'X', 'Xis', 'S')");
    const uint64_t antes = banco.Con().ComandosEnviados;
    try {
        GerarPlanilhaProdutosVenda("Produtos para Venda", banco.Con());
        ADD_FAILURE() << "a geração sem pasta Excel passou por bem-sucedida";
    } catch (const Erro& e) {
        EXPECT_NE(std::string(e.what()).find("Não foi possível gravar a pasta de trabalho"), std::string::npos)
            << e.what();
        EXPECT_NE(std::string(e.what()).find(Arquivo("Produtos para Venda")), std::string::npos) << e.what();
    }
    EXPECT_EQ(banco.Con().ComandosEnviados - antes, 2u);  // main query and masks; no stock lookups
    EXPECT_EQ(LerArquivo(PastaExcel()), "um arquivo, não uma pasta");

    // When the main query itself fails, its error is the one that reaches the caller.
    banco.Executar("insert into tab_relatorio (id_relatorio, nm_relatorio) values (7, 'Vendas')");
    EXPECT_THROW(GerarPlanilhaRelatorio(7, "select nada from tabela_que_nao_existe", banco.Con()), ErroBanco);
}

TEST_F(Moldura, PassosQueFalhamChegamAoChamadorDepoisDeGravarOQueFoiEscrito) {
    using Escrever = std::function<void(xls::PastaTrabalho&, const Consulta&, const Mascaras&)>;
    struct Caso {
        const char* nome;
        const char* sql;
        Escrever escrever;
        const char* erro;    // part of the message that must reach the caller
        int linhasNoArquivo; // what the saved file then holds
    };
    const char* kSql = "select 1 as a from rdb$database";
    const Caso casos[] = {
        // The main query fails: the empty workbook of the first save stays.
        {"consulta", "select nada from tabela_que_nao_existe",
         [](xls::PastaTrabalho&, const Consulta&, const Mascaras&) { ADD_FAILURE() << "escreveu sem consulta"; },
         "TABELA_QUE_NAO_EXISTE", 0},
        // Writing fails half-way: what was written is saved all the same.
        {"escrita", kSql,
         [](xls::PastaTrabalho& p, const Consulta&, const Mascaras&) {
             p.Texto(1, 1, "parcial");
             p.Texto(2, 1, "'meio");
             throw Erro("falhou no meio");
         },
         "falhou no meio", 2},
        // The final save fails: the caller must hear of it, or the empty
        // workbook of the first save would be published in its place.
        {"gravação final", kSql,
         [](xls::PastaTrabalho& p, const Consulta&, const Mascaras&) {
             p.Texto(1, 1, "título");
             p.FormulaR1C1(2, 1, "=SUM(R[1]C)");
             p.FormulaR1C1(3, 1, "=SUM(R[-1]C)");
         },
         "Referência circular", 0},
    };
    for (const Caso& c : casos) {
        DefinicaoPlanilha d{c.nome, c.sql, c.escrever};
        try {
            GerarPlanilha(d, banco.Con());
            ADD_FAILURE() << c.nome << ": nenhum erro chegou ao chamador";
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find(c.erro), std::string::npos) << c.nome << ": " << e.what();
        }
        const teste::PastaLida l = Ler(Arquivo(c.nome));
        EXPECT_EQ(l.linhas, c.linhasNoArquivo) << c.nome;
    }
    EXPECT_EQ(Ler(Arquivo("escrita")).Em(2, 1).texto, "meio");
}

}  // namespace
}  // namespace revorar
