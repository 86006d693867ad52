// Writes the shared spreadsheet benchmark workload (65,536 rows x 20
// columns, see ../shared/bench/README.md) through PastaContinua, the writer
// the report sheets use, the way they use it: rows in order, format first,
// then the value; codes as texts with a leading apostrophe; the columns
// fitted at the save, as every report's are. Usage: bench_xls_workload out.xls
#include <cstdio>
#include <exception>
#include <string>

#include "platform/data_hora.h"
#include "sheet/xls/pasta_continua.h"

int main(int argc, char** argv) {
    using revorar::DataHora;
    if (argc != 2) {
        std::fprintf(stderr, "uso: %s saida.xls\n", argv[0]);
        return 2;
    }
    static const char* const kEstados[27] = {"AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO",
                                             "MA", "MG", "MS", "MT", "PA", "PB", "PE", "PI", "PR",
                                             "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO"};
    constexpr int kLinhas = 65536;
    try {
        char produtos[500][16];
        for (int k = 0; k < 500; ++k) std::snprintf(produtos[k], sizeof produtos[k], "Produto %03d", k);
        const DataHora inicio = DataHora::De(2024, 1, 1);

        revorar::xls::PastaContinua pasta(argv[1], "Dados");
        char buf[64];
        pasta.LinhaTitulo();
        for (int c = 1; c <= 20; ++c) {
            std::snprintf(buf, sizeof buf, "Coluna %d", c);
            pasta.Texto(c, buf);
            pasta.Negrito(c);
        }
        for (int i = 1; i < kLinhas; ++i) {  // sheet row i + 1
            pasta.LinhaDados();
            std::snprintf(buf, sizeof buf, "'%08d", i);
            pasta.Texto(1, buf);
            pasta.Texto(2, produtos[i % 500]);
            std::snprintf(buf, sizeof buf, "Cliente número %d", i);
            pasta.Texto(3, buf);
            pasta.Formato(4, "dd/mm/yyyy");
            pasta.Data(4, inicio.MaisDias(i % 365));
            for (int c = 5; c <= 10; ++c) {
                pasta.Formato(c, "#.##0,00");
                pasta.Double(c, i * 1.25 + c);
            }
            for (int c = 11; c <= 14; ++c) {
                pasta.Formato(c, "#.##0,0000");
                pasta.Double(c, i / 7.0 + c);
            }
            pasta.Formato(15, "0,0%");
            pasta.Double(15, (i % 100) / 100.0);
            for (int c = 16; c <= 19; ++c) pasta.Double(c, static_cast<double>(i * c));
            pasta.Texto(20, kEstados[i % 27]);
        }
        pasta.Salvar();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
