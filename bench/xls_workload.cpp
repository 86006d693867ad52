// Writes the shared spreadsheet benchmark workload (65,536 rows x 20
// columns, see ../shared/bench/README.md) through PastaTrabalho, the way the
// sheet writers use it: format first, then the value; codes as texts with a
// leading apostrophe. Usage: bench_xls_workload [--autofit] out.xls
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "platform/data_hora.h"
#include "sheet/xls/pasta_trabalho.h"

// Exit codes tell a calling script what happened: 2 when no output path is given, 1 when anything
// derived from std::exception is thrown while building or saving, 0 once the file is saved and
// closed.
int main(int argc, char** argv) {
    using revorar::DataHora;
    bool ajustar = false;
    int a = 1;
    if (a < argc && std::strcmp(argv[a], "--autofit") == 0) {
        ajustar = true;
        ++a;
    }
    if (a >= argc) {
        std::fprintf(stderr, "uso: %s [--autofit] saida.xls\n", argv[0]);
        return 2;
    }
    static const char* const kEstados[27] = {"AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO",
                                             "MA", "MG", "MS", "MT", "PA", "PB", "PE", "PI", "PR",
                                             "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO"};
    // Counts the heading too: it takes row 1, and i runs from 1 to 65535 for rows 2 to 65536, the
    // last row an .xls sheet can hold.
    constexpr int kLinhas = 65536;
    try {
        char produtos[500][16];
        for (int k = 0; k < 500; ++k) std::snprintf(produtos[k], sizeof produtos[k], "Produto %03d", k);
        const DataHora inicio = DataHora::De(2024, 1, 1);

        revorar::xls::PastaTrabalho pasta;
        pasta.NomearPlanilha("Dados");
        char buf[64];
        for (int c = 1; c <= 20; ++c) {
            std::snprintf(buf, sizeof buf, "Coluna %d", c);
            pasta.Texto(1, c, buf);
            pasta.Negrito(1, c);
        }
        for (int i = 1; i < kLinhas; ++i) {  // sheet row i + 1
            const int l = i + 1;
            std::snprintf(buf, sizeof buf, "'%08d", i);
            pasta.Texto(l, 1, buf);
            // Only 500 distinct products appear, while the code in column 1 and the client in
            // column 3 differ on every row, so both repeated and unique texts are exercised.
            pasta.Texto(l, 2, produtos[i % 500]);
            std::snprintf(buf, sizeof buf, "Cliente número %d", i);
            pasta.Texto(l, 3, buf);
            pasta.Formato(l, 4, "dd/mm/yyyy");
            // i % 365 stays within 0 to 364, so the dates run from 1 Jan to 30 Dec 2024 and then
            // start over.
            pasta.Data(l, 4, inicio.MaisDias(i % 365));
            for (int c = 5; c <= 10; ++c) {
                pasta.Formato(l, c, "#.##0,00");
                pasta.Double(l, c, i * 1.25 + c);
            }
            for (int c = 11; c <= 14; ++c) {
                pasta.Formato(l, c, "#.##0,0000");
                pasta.Double(l, c, i / 7.0 + c);
            }
            pasta.Formato(l, 15, "0,0%");
            pasta.Double(l, 15, (i % 100) / 100.0);
            // The product is taken in int before the cast; its largest value, 65535 * 19 =
            // 1,245,165, fits easily.
            for (int c = 16; c <= 19; ++c) pasta.Double(l, c, static_cast<double>(i * c));
            pasta.Texto(l, 20, kEstados[i % 27]);
        }
        // Has to follow the last cell and precede the save, so that the widths reflect the whole
        // sheet and reach the file.
        if (ajustar) pasta.AutoAjustarColunas();
        pasta.SalvarComo(argv[a]);
        pasta.Fechar();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
