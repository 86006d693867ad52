// The shared workload's 20 columns (see xls_workload.cpp) through the
// streaming writer the report sheets use, for any number of data rows: a
// title row, the rows, a totals row summing columns 5 to 19. Times the
// writing and the save and prints the time per cell and the peak memory, so
// a run compares one sheet (65,535 rows) with many (250,000) in one go.
// With --clientes-repetidos column 3 repeats 500 clients instead of one per
// row, which shows what the strings table's growth accounts for.
// Usage: bench_xls_continua [--clientes-repetidos] LINHAS saida.xls
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "medicao.h"
#include "platform/data_hora.h"
#include "sheet/xls/pasta_continua.h"

int main(int argc, char** argv) {
    using namespace revorar;
    int a = 1;
    const bool repetidos = argc > 1 && std::string(argv[1]) == "--clientes-repetidos";
    if (repetidos) ++a;
    if (argc - a != 2) {
        std::fprintf(stderr, "uso: %s [--clientes-repetidos] LINHAS saida.xls\n", argv[0]);
        return 2;
    }
    const long linhas = std::atol(argv[a]);
    static const char* const kEstados[27] = {"AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO",
                                             "MA", "MG", "MS", "MT", "PA", "PB", "PE", "PI", "PR",
                                             "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO"};
    try {
        const bench::Relogio::time_point inicio = bench::Relogio::now();
        char produtos[500][16];
        for (int k = 0; k < 500; ++k) std::snprintf(produtos[k], sizeof produtos[k], "Produto %03d", k);
        const DataHora dia = DataHora::De(2024, 1, 1);
        xls::PastaContinua p(argv[a + 1], "Dados", 10000000);
        char buf[64];
        p.LinhaTitulo();
        for (int c = 1; c <= 20; ++c) {
            std::snprintf(buf, sizeof buf, "Coluna %d", c);
            p.Texto(c, buf);
            p.Negrito(c);
        }
        for (long i = 1; i <= linhas; ++i) {
            p.LinhaDados();
            std::snprintf(buf, sizeof buf, "'%08ld", i);
            p.Texto(1, buf);
            p.Texto(2, produtos[i % 500]);
            std::snprintf(buf, sizeof buf, "Cliente número %ld", repetidos ? i % 500 : i);
            p.Texto(3, buf);
            p.Formato(4, "dd/mm/yyyy");
            p.Data(4, dia.MaisDias(static_cast<int>(i % 365)));
            for (int c = 5; c <= 10; ++c) {
                p.Formato(c, "#.##0,00");
                p.Double(c, static_cast<double>(i) * 1.25 + c);
            }
            for (int c = 11; c <= 14; ++c) {
                p.Formato(c, "#.##0,0000");
                p.Double(c, static_cast<double>(i) / 7.0 + c);
            }
            p.Formato(15, "0,0%");
            p.Double(15, static_cast<double>(i % 100) / 100.0);
            for (int c = 16; c <= 19; ++c) p.Double(c, static_cast<double>(i * c));
            p.Texto(20, kEstados[i % 27]);
        }
        p.LinhaTotais();
        p.Texto(1, "TOTAL:");
        for (int c = 5; c <= 19; ++c) p.Soma(c);
        p.Salvar();
        const double s = bench::Segundos(inicio);
        std::printf("linhas %ld  segundos %.3f  ns/celula %.1f  pico %.1f MiB\n", linhas, s,
                    s * 1e9 / (static_cast<double>(linhas) * 20), bench::PicoMiB());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
