// The sales sheet written while its rows are fetched: a report longer than
// the batches in circulation gives the very workbook a whole fetch gave; a
// failure half-way (the database at a late row, a full disk) or a stop leaves
// the previous workbook and no temporary, and a stop ends a long fetch within
// the program's limit; a 200,000-row report reads back in xlrd, Gnumeric and
// LibreOffice.
#include <gtest/gtest.h>
#include <ibase.h>
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>

#include "ambiente_planilhas.h"
#include "db/busca_paralela.h"
#include "db/erro_banco.h"
#include "libreoffice.h"
#include "planilha_relatorio_inteira.h"
#include "platform/cancelamento.h"
#include "platform/erro.h"
#include "processo.h"
#include "report/planilha_relatorio.h"

namespace revorar {
namespace {

using namespace std::chrono_literals;
using teste::EscreverArquivo;
using teste::LerArquivo;

// Every field class of the sales sheet: texts, an integer, dates (some
// empty), numbers under each format rule, a currency value.
const char* const kCampos =
    "'NF ' || i as NO_NF, iif(mod(i, 13) = 0, null, dateadd(mod(i, 700) day to date '2023-01-01')) as DT_EMISSAO, "
    "i * 3 as ID_ITEM, cast(mod(i, 97) * 1.5 as numeric(15,3)) as QT_PRODUTO, "
    "cast(i / 7.0 as numeric(15,2)) as VL_UNITARIO, cast(mod(i, 100) / 100.0 as double precision) as PARTICIPACAO, "
    "cast(i * 1.25 as numeric(18,4)) as VL_TOTAL, 'Cliente ' || mod(i, 321) || ' São João' as NM_CLIENTE";

class PlanilhaEmFluxo : public teste::AmbientePlanilhas {
protected:
    void SetUp() override {
        AmbientePlanilhas::SetUp();
        // Rows as the engine computes them, one after the other: a failure
        // or a slow row comes at its place in the stream, not at the open.
        banco.Executar(
            "create procedure numeros (n integer) returns (i integer) as begin i = 0; while (i < n) do begin "
            "suspend; i = i + 1; end end");
        std::string s = "insert into tab_relatorio (id_relatorio, nm_relatorio) values (7, 'Vendas');\n";
        const char* const titulos[] = {"Nota", "Emissão", "Item", "Qtde", "Unitário", "Part.", "Total", "Cliente"};
        for (int k = 0; k < 8; ++k) {
            const std::string campo = std::to_string(9000 + k);
            s += "insert into fix_relatorio_campo (id_relatorio_campo, ds_legenda_coluna) values (" + campo + ", '" +
                 titulos[k] + "');\n";
            s += "insert into tab_relatorio_coluna values (" + campo + ", 7, " + campo + ", " + std::to_string(k + 1) +
                 ");\n";
        }
        banco.Executar(s);
    }

    static std::string Sql(int linhas, const std::string& campos = kCampos) {
        return "select " + campos + " from numeros(" + std::to_string(linhas) + ")";
    }

    // Generates the report and expects `trecho` in the error that reaches
    // the caller, the previous workbook untouched and nothing else left.
    void FalhaMantemAAnterior(const std::string& sql, const std::string& trecho) {
        EscreverArquivo(Arquivo("Vendas"), "planilha anterior");
        try {
            GerarPlanilhaRelatorio(7, sql, banco.Con());
            ADD_FAILURE() << "a geração passou por bem-sucedida";
        } catch (const Erro& e) {
            EXPECT_NE(std::string(e.what()).find(trecho), std::string::npos) << e.what();
        }
        EXPECT_EQ(LerArquivo(Arquivo("Vendas")), "planilha anterior");
        EXPECT_EQ(NomesNaPastaExcel(), std::set<std::string>{"Vendas.xls"});
    }
};

// More rows than the batches in circulation hold, over two sheets.
TEST_F(PlanilhaEmFluxo, IgualByteAByteAPlanilhaDaBuscaInteira) {
    constexpr int kLinhas = 70000;
    static_assert(kLinhas > kLotesEmCurso * kLinhasPorLote);
    const std::string sql = Sql(kLinhas);
    teste::GerarPlanilhaRelatorioInteira(7, sql, banco.Con());
    const std::string inteira = LerArquivo(Arquivo("Vendas"));
    const PlanilhaGerada gerada = GerarPlanilhaRelatorio(7, sql, banco.Con());
    EXPECT_EQ(gerada.linhas, kLinhas);
    const std::string emFluxo = LerArquivo(Arquivo("Vendas"));
    EXPECT_GT(emFluxo.size(), 5u << 20);
    EXPECT_TRUE(emFluxo == inteira) << "as pastas diferem (" << emFluxo.size() << " e " << inteira.size() << " bytes)";
}

TEST_F(PlanilhaEmFluxo, ErroDoBancoNumaLinhaTardiaMantemAPlanilhaAnterior) {
    FalhaMantemAAnterior(Sql(70000, std::string(kCampos) + ", 1 / (i - 66000) as INVERSO"), "divide by zero");
}

// A full disk, played by a limit on file size: the rows written out as they
// come reach it half-way through the report.
TEST_F(PlanilhaEmFluxo, DiscoCheioNoMeioMantemAPlanilhaAnterior) {
    constexpr rlim_t kLimite = 8 << 20;
    // The limit must spare the database file, which the engine in this
    // process may write.
    ASSERT_LT(std::filesystem::file_size(banco.Arquivo()), kLimite / 2);
    struct rlimit original;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &original), 0);
    const auto sinal = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limite = original;
    limite.rlim_cur = kLimite;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limite), 0);
    FalhaMantemAAnterior(Sql(200000), "o arquivo passou do tamanho permitido");
    setrlimit(RLIMIT_FSIZE, &original);
    std::signal(SIGXFSZ, sinal);
}

// A stop as the program asks it: the hook cancels the connection's call and
// is repeated until the work ends. A report whose rows take some 13 s ends
// within the program's 4 s limit.
TEST_F(PlanilhaEmFluxo, ParadaDuranteUmaBuscaLongaTerminaNoLimite) {
    const std::string sql = Sql(
        100000, std::string(kCampos) +
                    ", (select count(*) from rdb$relation_fields f where f.rdb$field_position < mod(i, 50)) as CUSTO");
    Cancelamento parada;
    const int gancho = parada.AoPedir([this] { banco.Con().CancelarOperacao(); });
    EscreverArquivo(Arquivo("Vendas"), "planilha anterior");
    std::atomic<bool> fim{false};
    std::string erro;
    bool cancelada = false;
    std::thread geracao([&] {
        try {
            GerarPlanilhaRelatorio(7, sql, banco.Con());
        } catch (const ErroBanco& e) {
            erro = e.what();
            cancelada = e.Contem(isc_cancelled);
        } catch (const std::exception& e) {
            erro = e.what();
        }
        fim = true;
    });
    std::this_thread::sleep_for(1s);
    const auto pedido = std::chrono::steady_clock::now();
    parada.Pedir();
    while (!fim && std::chrono::steady_clock::now() - pedido < 30s) {
        std::this_thread::sleep_for(200ms);
        parada.RepetirGanchos();
    }
    const auto duracao = std::chrono::steady_clock::now() - pedido;
    geracao.join();
    parada.Esquecer(gancho);
    EXPECT_LT(duracao, 4s);
    EXPECT_TRUE(cancelada) << erro;
    EXPECT_EQ(LerArquivo(Arquivo("Vendas")), "planilha anterior");
    EXPECT_EQ(NomesNaPastaExcel(), std::set<std::string>{"Vendas.xls"});
}

// Four sheets: xlrd sees every row in order and the totals as cached;
// Gnumeric and LibreOffice read as many rows per sheet, compute the same
// totals, and say nothing on standard error.
TEST_F(PlanilhaEmFluxo, DuzentasMilLinhasLidasPeloXlrdGnumericELibreOffice) {
    constexpr int kLinhas = 200000;
    GerarPlanilhaRelatorio(
        7,
        Sql(kLinhas,
            "'C' || lpad(i, 7, '0') as CD_PRODUTO, dateadd(mod(i, 365) day to date '2024-01-01') as DT_EMISSAO, "
            "cast(mod(i, 9) * 0.5 as numeric(15,3)) as QT_PRODUTO, cast(i * 0.25 as numeric(18,2)) as VL_TOTAL"),
        banco.Con());
    const teste::Saida s = teste::RodarPython(R"py(
import csv, datetime, os, subprocess, sys, tempfile, xlrd
arquivo, linhas, libreoffice = sys.argv[1], int(sys.argv[2]), sys.argv[3] == "sim"
book = xlrd.open_workbook(arquivo)
err = []
nomes = ["Plan1", "Plan1 (2)", "Plan1 (3)", "Plan1 (4)"]
if book.sheet_names() != nomes: err.append(f"planilhas {book.sheet_names()}")
i = 0
for k, sh in enumerate(book.sheets()):
    if sh.row_values(0)[:4] != ["Nota", "Emissão", "Item", "Qtde"]: err.append(f"{sh.name}: títulos")
    for r in range(1, sh.nrows - (1 if k == 3 else 0)):
        v = sh.row_values(r)[:4]
        dia = (datetime.date(2024, 1, 1) + datetime.timedelta(days=i % 365) - datetime.date(1899, 12, 30)).days
        if v != [f"C{i:07d}", dia, (i % 9) * 0.5, i * 0.25]:
            err.append(f"{sh.name} linha {r + 1}: {v}"); break
        i += 1
if i != linhas: err.append(f"{i} linhas de dados")
somas = [sum((j % 9) * 0.5 for j in range(linhas)), 0.25 * linhas * (linhas - 1) / 2]
ultima = book.sheets()[-1]
total = ultima.row_values(ultima.nrows - 1)[:4]
if total != ["TOTAL:", "", somas[0], somas[1]]: err.append(f"totais {total}, esperados {somas}")

def numero(t): return float(t.replace(",", "")) if t else None
with tempfile.TemporaryDirectory() as d:
    env = dict(os.environ, HOME=d)
    p = subprocess.run(["ssconvert", "-S", "--export-type=Gnumeric_stf:stf_csv", arquivo, d + "/g.csv"],
                       capture_output=True, text=True, env=env)
    if p.returncode or p.stderr.strip(): err.append(f"gnumeric: {p.stderr.strip()}")
    lidas = [("gnumeric", [list(csv.reader(open(f"{d}/g.csv.{k}", encoding="utf-8"))) for k in range(4)])]
    if libreoffice:
        p = subprocess.run(["soffice", "--headless", "--norestore", f"-env:UserInstallation=file://{d}/perfil",
                            "--convert-to", "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1",
                            "--outdir", d, arquivo], capture_output=True, text=True, env=env)
        base = os.path.splitext(os.path.basename(arquivo))[0]
        lidas.append(("libreoffice", [list(csv.reader(open(f"{d}/{base}-{n}.csv", encoding="utf-8"))) for n in nomes]))
    for leitor, folhas in lidas:
        if [len(f) for f in folhas] != [s.nrows for s in book.sheets()]:
            err.append(f"{leitor}: linhas {[len(f) for f in folhas]}")
        t = folhas[-1][-1]
        if t[0] != "TOTAL:" or [numero(t[2]), numero(t[3])] != somas: err.append(f"{leitor}: totais {t[:4]}")
        if folhas[2][1][0] != f"C{2 * 65535:07d}": err.append(f"{leitor}: {folhas[2][1][:1]}")
print("\n".join(err) if err else "OK")
)py",
                                              "'" + Arquivo("Vendas") + "' " + std::to_string(kLinhas) + " " +
                                                  (teste::LibreOfficeInstalado() ? "sim" : "nao"));
    EXPECT_EQ(s.texto, "OK\n");
    if (!teste::LibreOfficeInstalado()) GTEST_SKIP() << "LibreOffice não está instalado: só xlrd e Gnumeric leram";
}

}  // namespace
}  // namespace revorar
