// A full sheet: 65,536 rows x 20 columns, about 17 MB of workbook stream,
// so the compound file needs DIFAT sectors. xlrd reads every cell back, and
// there is no second sheet.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "pasta_temporaria.h"
#include "processo.h"
#include "sheet/xls/pasta_continua.h"

namespace revorar::xls {
namespace {

// Fills a sheet with values computed from the row index, so the Python script can recompute each
// expected cell instead of holding a copy. The workbook is saved and its writer destroyed before
// anything reads the file. The raw header is checked first, then the script prints OK or at most
// five differences.
TEST(XlsGrande, PlanilhaCheiaLidaPeloXlrd) {
    teste::PastaTemporaria pasta;
    const std::string arq = pasta / "cheia.xls";
    {
        PastaContinua p(arq);
        char buf[64];
        p.LinhaTitulo();
        for (int c = 1; c <= 20; ++c) {
            std::snprintf(buf, sizeof buf, "Coluna %d", c);
            p.Texto(c, buf);
            p.Negrito(c);
        }
        // Row 0 is the title, so i is also xlrd's zero-based row index, and 65535 is the last row
        // the format allows.
        for (int i = 1; i < 65536; ++i) {
            p.LinhaDados();
            // The apostrophe keeps the zeros by forcing text: i = 42 is read back as 00000042.
            std::snprintf(buf, sizeof buf, "'%08d", i);
            p.Texto(1, buf);
            std::snprintf(buf, sizeof buf, "Produto %03d", i % 500);
            p.Texto(2, buf);
            std::snprintf(buf, sizeof buf, "Cliente número %d", i);
            p.Texto(3, buf);
            p.Data(4, DataHora::De(2024, 1, 1).MaisDias(i % 365));
            for (int c = 5; c <= 10; ++c) {
                p.Formato(c, "#.##0,00");
                p.Double(c, i * 1.25 + c);
            }
            // Most sevenths have no compact RK form, and Python's i / 7 + c gives the identical
            // double, so the script can compare exactly.
            for (int c = 11; c <= 14; ++c) {
                p.Formato(c, "#.##0,0000");
                p.Double(c, i / 7.0 + c);
            }
            p.Formato(15, "0,0%");
            p.Double(15, (i % 100) / 100.0);
            for (int c = 16; c <= 19; ++c) p.Double(c, static_cast<double>(i * c));
            // Without an apostrophe the digits become a number, hence float(i % 27) in the script.
            std::snprintf(buf, sizeof buf, "%d", i % 27);  // a Brazilian number text
            p.Texto(20, buf);
        }
        p.Salvar();
    }
    // Bytes 72 to 75 hold the DIFAT sector count, low byte first. The header itself lists only 109
    // FAT sectors, about 7 MB with 512-byte sectors.
    const std::string cabecalho = teste::LerArquivo(arq).substr(0, 512);
    EXPECT_GT(static_cast<uint8_t>(cabecalho[72]), 0) << "a stream this size needs DIFAT sectors";

    // Values are compared in every row, formats only where i % 997 is 1 (rows 1, 998, ...).
    const std::string script = R"(
import datetime, sys, xlrd
book = xlrd.open_workbook(sys.argv[1], formatting_info=True)
sh = book.sheet_by_index(0)
err = []
if (sh.nrows, sh.ncols) != (65536, 20): err.append(f"size {sh.nrows}x{sh.ncols}")
if book.nsheets != 1: err.append(f"{book.nsheets} sheets")
fmt = lambda r, c: book.format_map[book.xf_list[sh.cell_xf_index(r, c)].format_key].format_str
bold = lambda r, c: book.font_list[book.xf_list[sh.cell_xf_index(r, c)].font_index].weight >= 700
if sh.row_values(0) != [f"Coluna {c}" for c in range(1, 21)] or not all(bold(0, c) for c in range(20)):
    err.append("title row")
want_fmt = ["General"] * 3 + ["dd/mm/yyyy"] + ["#,##0.00"] * 6 + ["#,##0.0000"] * 4 + ["0.0%"] + ["General"] * 5
for i in range(1, 65536):
    row = sh.row_values(i)
    want = [f"{i:08d}", f"Produto {i % 500:03d}", f"Cliente número {i}",
            (datetime.date(2024, 1, 1) + datetime.timedelta(days=i % 365) - datetime.date(1899, 12, 30)).days]
    want += [i * 1.25 + c for c in range(5, 11)] + [i / 7 + c for c in range(11, 15)]
    want += [(i % 100) / 100] + [float(i * c) for c in range(16, 20)] + [float(i % 27)]
    if row != want:
        err.append(f"row {i + 1}: {row!r}")
    if i % 997 == 1 and [fmt(i, c) for c in range(20)] != want_fmt:
        err.append(f"formats of row {i + 1}")
    if len(err) > 5: break
print("OK" if not err else "\n".join(err[:5]))
)";
    const teste::Saida s = teste::RodarPython(script, "'" + arq + "'");
    EXPECT_EQ(s.texto, "OK\n");
}

}  // namespace
}  // namespace revorar::xls
