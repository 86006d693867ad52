// Times the sales sheet on a database of at least 50,000 invoice items
// (built by run-sales-bench): (a) the whole generation, report builder ->
// statement -> GerarPlanilhaRelatorio -> workbook file, against (b) the bare
// fetch of the same statement, through a cursor in the generation's batches,
// each dropped as the next comes, and no workbook, in the same run,
// alternating, after one warm-up of each. Prints every run, the medians and
// the ratio a/b, the builder's own share (its catalogue queries without the
// statement), and the peak memory before the statement, after its first bare
// fetch and at the end, and the heap the fetched rows hold at most.
// Times are wall and CPU time (see medicao.h).
// Usage: bench_vendas database work-folder [runs]
// The database is a file (embedded engine) or host/port:path (a server); the
// password comes from ISC_PASSWORD.
#include <malloc.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "bench/medicao.h"
#include "db/busca_paralela.h"
#include "db/conexao.h"
#include "db/cursor.h"
#include "db/lote.h"
#include "platform/data_hora.h"
#include "platform/programa.h"
#include "report/gerar_relatorio_vendas.h"
#include "report/planilha_relatorio.h"

namespace {

using namespace revorar;
using namespace revorar::bench;

constexpr int kRelatorio = 1;
const DataHora kInicio = DataHora::De(2024, 1, 1);
const DataHora kFim = DataHora::De(2024, 12, 31);

// (a): everything a due sales report costs up to its file.
double GerarTudo(Conexao& conexao) {
    const auto t = Relogio::now();
    GerarRelatorioVendas(kRelatorio, 0, kInicio, kFim, conexao,
                         [](int id, const std::string& sql, Conexao& c) { GerarPlanilhaRelatorio(id, sql, c); });
    return Segundos(t);
}

// The report builder alone: the statement, neither run nor written.
double SoMontar(Conexao& conexao, std::string& sql) {
    const auto t = Relogio::now();
    GerarRelatorioVendas(kRelatorio, 0, kInicio, kFim, conexao, [&](int, const std::string& s, Conexao&) { sql = s; });
    return Segundos(t);
}

// Heap bytes in use (glibc), to weigh what a fetched result holds.
double HeapMiB() {
    const struct mallinfo2 m = ::mallinfo2();
    return static_cast<double>(m.uordblks + m.hblkhd) / 1048576.0;
}

// (b): the statement alone, fetched in batches as the generation fetches it;
// retido gets the most heap the fetched rows held.
double SoBuscar(Conexao& conexao, const std::string& sql, size_t& linhas, size_t& campos, double* retido = nullptr) {
    const auto t = Relogio::now();
    {
        const double antes = HeapMiB();
        Cursor cursor(conexao);
        cursor.Abrir(sql);
        campos = cursor.Campos().size();
        linhas = 0;
        Lote lote;
        for (bool mais = true; mais;) {
            mais = cursor.Buscar(lote, kLinhasPorLote, kBytesPorLote);
            linhas += lote.Linhas();
            if (retido) *retido = std::max(*retido, HeapMiB() - antes);
        }
    }
    return Segundos(t);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "uso: %s banco pasta-de-trabalho [execuções]\n", argv[0]);
        return 2;
    }
    const std::string arquivoBanco = argv[1];
    const std::string pasta = argv[2];
    const int execucoes = argc > 3 ? std::max(1, std::atoi(argv[3])) : 7;
    try {
        // The program "lives" in the work folder, so its Excel folder is made there.
        ::mkdir((pasta + "/Sistema").c_str(), 0755);
        DefinirCaminhoPrograma(pasta + "/Sistema/velmoraRevorarOZO");

        const char* senha = std::getenv("ISC_PASSWORD");
        OpcoesConexao opcoes;
        opcoes.banco = arquivoBanco;
        opcoes.senha = senha ? senha : "";
        Conexao conexao(opcoes);
        Transacao transacao(conexao);
        transacao.Parametros = {"read_committed", "rec_version", "nowait"};

        std::string sql;
        SoMontar(conexao, sql);
        std::printf("statement: %s\n\n", sql.c_str());

        size_t linhas = 0, campos = 0;
        const double picoAntes = PicoMiB();
        double retido = 0;
        SoBuscar(conexao, sql, linhas, campos, &retido);  // warm-up: pages in the cache
        const double picoBusca = PicoMiB();
        GerarTudo(conexao);
        std::vector<double> a, b, cpuA, cpuB, montar;
        const auto medirA = [&] {
            const double cpu = CpuSegundos();
            a.push_back(GerarTudo(conexao));
            cpuA.push_back(CpuSegundos() - cpu);
        };
        const auto medirB = [&] {
            const double cpu = CpuSegundos();
            b.push_back(SoBuscar(conexao, sql, linhas, campos));
            cpuB.push_back(CpuSegundos() - cpu);
        };
        for (int i = 0; i < execucoes; ++i) {
            if (i % 2 == 0) {
                medirB();
                medirA();
            } else {
                medirA();
                medirB();
            }
            montar.push_back(SoMontar(conexao, sql));
            std::printf("run %d: generation %.3f s (cpu %.3f s), bare fetch %.3f s (cpu %.3f s)\n", i + 1, a.back(),
                        cpuA.back(), b.back(), cpuB.back());
        }

        const std::string arquivo = pasta + "/Sistema/Excel/Vendas por Item.xls";
        struct stat st {};
        ::stat(arquivo.c_str(), &st);
        const double ma = Mediana(a), mb = Mediana(b);
        std::printf("\nresult: %zu rows x %zu fields; workbook %s, %.1f MiB\n", linhas, campos, arquivo.c_str(),
                    static_cast<double>(st.st_size) / 1048576.0);
        std::printf(
            "peak RSS: %.1f MiB before the statement, %.1f MiB after its first bare fetch, "
            "%.1f MiB after everything; the fetched rows hold %.1f MiB of heap\n",
            picoAntes, picoBusca, PicoMiB(), retido);
        std::printf("median of %d runs: (a) generation %.3f s, (b) bare fetch %.3f s, ratio a/b %.2f (bar: 1.50)\n",
                    execucoes, ma, mb, ma / mb);
        std::printf("in CPU time: (a) %.3f s, (b) %.3f s, ratio a/b %.2f\n", Mediana(cpuA), Mediana(cpuB),
                    Mediana(cpuA) / Mediana(cpuB));
        std::printf("of which the report builder alone: %.3f s; the sheet (cells, file) about %.3f s\n",
                    Mediana(montar), ma - mb - Mediana(montar));
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_vendas: %s\n", e.what());
        return 1;
    }
}
