// The frame around both sheet writers: the file in the Excel folder beside
// the program, refused names, the old file replaced only by a complete
// workbook built under a temporary name, what reaches the caller when a step
// fails, and the clean-up of temporaries a killed process left.
#include "sheet/moldura.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <string>

#include "ambiente_planilhas.h"
#include "db/consulta.h"
#include "db/erro_banco.h"
#include "platform/erro.h"
#include "platform/programa.h"
#include "processo.h"
#include "report/planilha_produtos_venda.h"
#include "report/planilha_relatorio.h"
#include "sheet/xls/temporarios.h"

namespace revorar {
namespace {

using teste::AmbientePlanilhas;
using teste::EscreverArquivo;
using teste::LerArquivo;

using Moldura = AmbientePlanilhas;

TEST_F(Moldura, NomeQueNaoEhUmNomeDeArquivoEhRecusadoAntesDeTocarEmQualquerArquivo) {
    const std::string nomes[] = {"Vendas\\Sul", "Vendas/Sul", "C:Vendas", "..\\Vendas",
                                 std::string("Vendas\0.xls", 10)};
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
    banco.Executar(
        "insert into cad_produto (id_produto, cd_produto, nm_produto, st_venda) values (1, 'X', 'Xis', 'S')");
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
    banco.Executar(
        "insert into cad_produto (id_produto, cd_produto, nm_produto, st_venda) values (1, 'X', 'Xis', 'S')");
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

using Escrever = std::function<void(Planilha&)>;

// While the sheet is written the report's file keeps the previous workbook
// and nothing else is in the folder (the empty workbook of the first save
// went under a temporary name, gone again); the new one replaces it whole.
TEST_F(Moldura, ArquivoAnteriorIntactoAteANovaPlanilhaEstarCompleta) {
    EscreverArquivo(Arquivo("Vendas"), "planilha anterior");
    bool escreveu = false;
    const Escrever escrever = [&](Planilha& p) {
        EXPECT_EQ(NomesNaPastaExcel(), std::set<std::string>{"Vendas.xls"});
        EXPECT_EQ(LerArquivo(Arquivo("Vendas")), "planilha anterior");
        EXPECT_TRUE(xls::TemporariosEmUso().empty());
        p.LinhaTitulo();
        p.Texto(1, "nova");
        escreveu = true;
    };
    EXPECT_EQ(GerarPlanilha({"Vendas", escrever}).caminho, Arquivo("Vendas"));
    EXPECT_TRUE(escreveu);
    EXPECT_EQ(Ler(Arquivo("Vendas")).Em(1, 1).texto, "nova");
    EXPECT_EQ(NomesNaPastaExcel(), std::set<std::string>{"Vendas.xls"});
    EXPECT_TRUE(xls::TemporariosEmUso().empty());
}

// A failed build reaches the caller and leaves the report's file as it was
// (or absent, when there was none) and no temporary behind.
TEST_F(Moldura, PassosQueFalhamChegamAoChamadorEDeixamOArquivoAnterior) {
    struct Caso {
        const char* nome;
        Escrever escrever;
        const char* erro;  // part of the message that must reach the caller
        bool anterior;     // whether a previous file is there
    };
    const Caso casos[] = {
        {"consulta",
         [this](Planilha&) {
             Consulta q(banco.Con());
             q.Abrir("select nada from tabela_que_nao_existe");
             ADD_FAILURE() << "escreveu sem consulta";
         },
         "TABELA_QUE_NAO_EXISTE", true},
        // Writing fails half-way: nothing of it is published.
        {"escrita",
         [](Planilha& p) {
             p.LinhaDados();
             p.Texto(1, "parcial");
             throw Erro("falhou no meio");
         },
         "falhou no meio", true},
        {"escrita sem anterior",
         [](Planilha& p) {
             p.LinhaDados();
             p.Texto(1, "parcial");
             throw Erro("falhou no meio");
         },
         "falhou no meio", false},
        // The format's column limit refuses the sheet instead of cutting it.
        {"limite de colunas",
         [](Planilha& p) {
             p.LinhaDados();
             p.Double(257, 1);
         },
         "Coluna 257 fora da planilha", true},
        // The set bound on data rows (3 here) refuses the fourth row.
        {"limite de linhas",
         [](Planilha& p) {
             for (int l = 1; l <= 4; ++l) {
                 p.LinhaDados();
                 p.Double(1, l);
             }
         },
         "Linha de dados 4 além do limite: a pasta de trabalho vai até 3 linhas de dados (REVORAR_LIMITE_LINHAS).",
         true},
    };
    setenv("REVORAR_LIMITE_LINHAS", "3", 1);
    for (const Caso& c : casos) {
        const std::string anterior = std::string("planilha anterior de ") + c.nome;
        if (c.anterior) EscreverArquivo(Arquivo(c.nome), anterior);
        try {
            GerarPlanilha({c.nome, c.escrever});
            ADD_FAILURE() << c.nome << ": nenhum erro chegou ao chamador";
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find(c.erro), std::string::npos) << c.nome << ": " << e.what();
        }
        if (c.anterior) EXPECT_EQ(LerArquivo(Arquivo(c.nome)), anterior) << c.nome;
        else EXPECT_FALSE(std::filesystem::exists(Arquivo(c.nome))) << c.nome;
        std::filesystem::remove(Arquivo(c.nome));
        EXPECT_TRUE(NomesNaPastaExcel().empty()) << c.nome << ": sobrou um temporário";
    }
    unsetenv("REVORAR_LIMITE_LINHAS");
    EXPECT_TRUE(xls::TemporariosEmUso().empty());
}

// A full disk, played by a limit on file size: the save of the finished
// workbook fails, the previous workbook stays byte for byte, no temporary.
TEST_F(Moldura, DiscoCheioNaGravacaoMantemAPlanilhaAnteriorByteAByte) {
    const Escrever pequena = [](Planilha& p) {
        p.LinhaDados();
        p.Texto(1, "ontem");
    };
    GerarPlanilha({"Vendas", pequena});
    const std::string antes = LerArquivo(Arquivo("Vendas"));

    // The limit must spare the database file, which the engine in this
    // process may write; the new workbook (about 11 MB) passes it.
    constexpr rlim_t kLimite = 8 << 20;
    ASSERT_LT(std::filesystem::file_size(banco.Arquivo()), kLimite / 2);
    struct rlimit original;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &original), 0);
    const auto sinal = std::signal(SIGXFSZ, SIG_IGN);
    const Escrever grande = [&](Planilha& p) {
        for (int l = 1; l <= 65000; ++l) {
            p.LinhaDados();
            for (int c = 1; c <= 10; ++c) p.Double(c, l / 7.0 + c);
        }
        struct rlimit limite = original;
        limite.rlim_cur = kLimite;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limite), 0);
    };
    std::string erro;
    try {
        GerarPlanilha({"Vendas", grande});
    } catch (const Erro& e) {
        erro = e.what();
    }
    setrlimit(RLIMIT_FSIZE, &original);
    std::signal(SIGXFSZ, sinal);

    EXPECT_EQ(erro, "Não foi possível gravar a pasta de trabalho \"" + Arquivo("Vendas") +
                        "\": o arquivo passou do tamanho permitido.");
    EXPECT_EQ(LerArquivo(Arquivo("Vendas")), antes);
    EXPECT_EQ(NomesNaPastaExcel(), std::set<std::string>{"Vendas.xls"});
}

// A sales result one record past the set bound is refused loudly and the
// previous workbook stays.
TEST_F(Moldura, RelatorioRecusadoPeloLimiteDeLinhasMantemAPlanilhaAnterior) {
    setenv("REVORAR_LIMITE_LINHAS", "65534", 1);
    banco.Executar("insert into tab_relatorio (id_relatorio, nm_relatorio) values (7, 'Vendas')");
    EscreverArquivo(Arquivo("Vendas"), "planilha anterior");
    const std::string digitos =
        "with d as (select 0 as n from rdb$database union all select 1 from rdb$database union all select 2 from "
        "rdb$database union all select 3 from rdb$database union all select 4 from rdb$database union all select 5 "
        "from rdb$database union all select 6 from rdb$database union all select 7 from rdb$database union all "
        "select 8 from rdb$database union all select 9 from rdb$database) ";
    const std::string sql = digitos +
                            "select cast(1.5 as numeric(15,2)) as VL_TOTAL from d a, d b, d c, d e, d f "
                            "where a.n + 10 * b.n + 100 * c.n + 1000 * e.n + 10000 * f.n < 65535";
    try {
        GerarPlanilhaRelatorio(7, sql, banco.Con());
        ADD_FAILURE() << "a planilha além do limite foi aceita";
    } catch (const Erro& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Linha de dados 65.535 além do limite: a pasta de trabalho vai até 65.534 "
                  "linhas de dados (REVORAR_LIMITE_LINHAS).");
    }
    unsetenv("REVORAR_LIMITE_LINHAS");
    EXPECT_EQ(LerArquivo(Arquivo("Vendas")), "planilha anterior");
    EXPECT_EQ(NomesNaPastaExcel(), std::set<std::string>{"Vendas.xls"});
}

// Without a bound in the way the same 65,535 records fill the first sheet;
// the totals row goes alone to "Plan1 (2)", under the title row again, and
// sums the first sheet's records.
TEST_F(Moldura, RelatorioQuePassaDeUmaPlanilhaContinuaNaSeguinte) {
    banco.Executar("insert into tab_relatorio (id_relatorio, nm_relatorio) values (7, 'Vendas')");
    banco.Executar("insert into fix_relatorio_campo (id_relatorio_campo, ds_legenda_coluna) values (9001, 'Total')");
    banco.Executar("insert into tab_relatorio_coluna values (9001, 7, 9001, 1)");
    const std::string sql =
        "with recursive n as (select 1 as i from rdb$database union all select i + 1 from n where i < 256) "
        "select cast(1.5 as numeric(15,2)) as VL_TOTAL from n a, n b where (a.i - 1) * 256 + b.i <= 65535";
    GerarPlanilhaRelatorio(7, sql, banco.Con());
    const teste::Saida s = teste::RodarPython(R"py(
import sys, xlrd
book = xlrd.open_workbook(sys.argv[1])
a, b = book.sheets()
err = []
if book.sheet_names() != ["Plan1", "Plan1 (2)"]: err.append(f"planilhas {book.sheet_names()}")
if (a.nrows, b.nrows) != (65536, 2): err.append(f"linhas {a.nrows} {b.nrows}")
if a.cell_value(0, 0) != "Total" or b.cell_value(0, 0) != "Total": err.append("títulos")
if any(a.cell_value(r, 0) != 1.5 for r in range(1, 65536)): err.append("dados")
if b.cell_value(1, 0) != 65535 * 1.5: err.append(f"total {b.cell_value(1, 0)}")
print("\n".join(err) if err else "OK")
)py",
                                              "'" + Arquivo("Vendas") + "'");
    EXPECT_EQ(s.texto, "OK\n");
}

// The start-up clean-up takes the temporaries a killed process left, and
// nothing else: not the reports, not other files, not a build in progress.
TEST_F(Moldura, LimpezaRemoveSoOsTemporariosAbandonados) {
    EXPECT_EQ(RemoverTemporariosDaPastaExcel(), 0);  // no Excel folder yet
    const std::set<std::string> ficam = {"Vendas.xls",
                                         ".~Vendas.xls.tmp",
                                         ".~Vendas.xls.0123abcZ.tmp",
                                         "~Vendas.xls.0123abcd.tmp",
                                         ".~Vendas.xls.0123abcd.tmp.bak",
                                         "notas.tmp",
                                         ".Vendas.xls.0123abcZ.tmp",
                                         ".Vendas.0123abcd.tmp",
                                         "..xls.0123abcd.tmp",
                                         ".Vendas.xls.0123abcd.tmp.bak"};
    // The last two as earlier versions named them.
    const std::set<std::string> saem = {".~Vendas.xls.0123abcd.tmp", ".~Produtos para Venda.xls.ffffffff.tmp",
                                        ".~.~Vendas.xls.0123abcd.tmp.89abcdef.tmp", ".Vendas.xls.0123abcd.tmp",
                                        ".Produtos para Venda.xls.89abcdef.tmp"};
    for (const std::string& n : ficam) EscreverArquivo(PastaExcel() + "/" + n, "x");
    for (const std::string& n : saem) EscreverArquivo(PastaExcel() + "/" + n, "x");
    for (const std::string& n : ficam) EXPECT_FALSE(xls::EhNomeTemporario(n)) << n;
    for (const std::string& n : saem) EXPECT_TRUE(xls::EhNomeTemporario(n)) << n;

    const xls::Temporario emAndamento(Arquivo("Compras"));
    EXPECT_EQ(RemoverTemporariosDaPastaExcel(), 5);
    std::set<std::string> esperado = ficam;
    esperado.insert(NomeDe(emAndamento.Caminho()));
    EXPECT_EQ(NomesNaPastaExcel(), esperado);
}

}  // namespace
}  // namespace revorar
