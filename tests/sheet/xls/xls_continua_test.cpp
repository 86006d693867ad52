// The streaming writer the report sheets use: rows past one sheet go on in
// the next, with the title row repeated and the totals once at the end over
// every sheet; read back by xlrd, and by LibreOffice and Gnumeric, which
// evaluate the totals themselves. Sheet names near the 31-character limit.
// Printing: one page wide, landscape, titles and page number on each page.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "libreoffice.h"
#include "pasta_temporaria.h"
#include "platform/erro.h"
#include "processo.h"
#include "sheet/xls/pasta_continua.h"
#include "sheet/xls/texto_biff.h"
#include "sheet/xls/textos_em_arquivo.h"

namespace revorar::xls {
namespace {

// Codes, a number column and a currency column; totals under both.
void Escrever(const std::string& arquivo, long linhas, std::string_view nome = "Plan1") {
    PastaContinua p(arquivo, nome);
    p.LinhaTitulo();
    const char* const titulos[] = {"Código", "Valor", "Preço"};
    for (int c = 1; c <= 3; ++c) {
        p.Texto(c, titulos[c - 1]);
        p.Negrito(c);
    }
    char codigo[32];
    for (long i = 1; i <= linhas; ++i) {
        p.LinhaDados();
        std::snprintf(codigo, sizeof codigo, "'%07ld", i);
        p.Texto(1, codigo);
        p.Formato(2, "#.##0,00");
        p.Double(2, static_cast<double>(i) * 0.25);
        p.Moeda(3, Decimal{i * 5000, kCasasMoeda});  // 0,5 each
    }
    p.LinhaTotais();
    p.Texto(1, "TOTAL:");
    p.Negrito(1);
    for (int c = 2; c <= 3; ++c) {
        p.Soma(c);
        p.Negrito(c);
    }
    p.Salvar();
}

// Every row once and in order across the sheets, the title row and the
// print titles on each, the totals row once at the very end with the exact
// sums as its cached results; with --leitores also what LibreOffice (one CSV
// per sheet) and Gnumeric compute for the totals, and not a word on stderr.
const char* const kConferir = R"py(
import csv, glob, os, subprocess, sys, tempfile, xlrd
arquivo, linhas, nome, leitores = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4] == "sim"
book = xlrd.open_workbook(arquivo, formatting_info=True)
err = []
folhas = -(-(linhas + 1) // 65535)
nomes = [nome] + [f"{nome[:31 - len(f' ({k})')].rstrip()} ({k})" for k in range(2, folhas + 1)]
if [s.name for s in book.sheets()] != nomes: err.append(f"nomes {[s.name for s in book.sheets()]}")
esperado = 1
for k, sh in enumerate(book.sheets()):
    if sh.row_values(0) != ["Código", "Valor", "Preço"]: err.append(f"{sh.name}: títulos {sh.row_values(0)}")
    if not book.font_list[book.xf_list[sh.cell_xf_index(0, 1)].font_index].bold: err.append(f"{sh.name}: título sem negrito")
    ultima = k == folhas - 1
    if not ultima and sh.nrows != 65536: err.append(f"{sh.name}: {sh.nrows} linhas")
    if sh.name.lower() not in [n.scope >= 0 and book.sheet_names()[n.scope].lower() for n in book.name_obj_list if n.name == "Print_Titles"]:
        err.append(f"{sh.name}: sem títulos de impressão")
    for r in range(1, sh.nrows - (1 if ultima else 0)):
        if sh.cell_value(r, 0) != f"{esperado:07d}" or sh.cell_value(r, 1) != esperado * 0.25:
            err.append(f"{sh.name} linha {r + 1}: {sh.row_values(r)} (esperado {esperado})"); break
        esperado += 1
    if err: break
if esperado != linhas + 1: err.append(f"{esperado - 1} linhas de dados, esperadas {linhas}")
somas = [0.25 * linhas * (linhas + 1) / 2, 0.5 * linhas * (linhas + 1) / 2]
ultima = book.sheets()[-1]
total = ultima.row_values(ultima.nrows - 1)
if total != ["TOTAL:"] + somas: err.append(f"totais {total}, esperados {somas}")
fmt = book.format_map[book.xf_list[ultima.cell_xf_index(ultima.nrows - 1, 1)].format_key].format_str
if fmt != "#,##0.00": err.append(f"formato do total {fmt}")

def numero(t): return float(t.replace(",", "")) if t else None
if leitores and not err:
    with tempfile.TemporaryDirectory() as d:
        env = dict(os.environ, HOME=d)
        p = subprocess.run(["ssconvert", "-S", "--export-type=Gnumeric_stf:stf_csv", arquivo, d + "/g.csv"],
                           capture_output=True, text=True, env=env)
        if p.returncode or p.stderr.strip(): err.append(f"gnumeric: {p.stderr.strip()}")
        g = [list(csv.reader(open(f"{d}/g.csv.{k}", encoding="utf-8"))) for k in range(folhas)]
        p = subprocess.run(["soffice", "--headless", "--norestore", f"-env:UserInstallation=file://{d}/perfil",
                            "--convert-to", "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1",
                            "--outdir", d, arquivo], capture_output=True, text=True, env=env)
        base = os.path.splitext(os.path.basename(arquivo))[0]
        lo = [list(csv.reader(open(f"{d}/{base}-{n}.csv", encoding="utf-8"))) for n in nomes]
        for leitor, folhas_lidas in (("gnumeric", g), ("libreoffice", lo)):
            if [len(f) for f in folhas_lidas] != [s.nrows for s in book.sheets()]:
                err.append(f"{leitor}: linhas {[len(f) for f in folhas_lidas]}")
            t = folhas_lidas[-1][-1]
            if t[0] != "TOTAL:" or [numero(t[1]), numero(t[2])] != somas: err.append(f"{leitor}: totais {t[:3]}")
print("\n".join(err) if err else "OK")
)py";

TEST(XlsContinua, LinhasNasFronteirasDaPlanilhaEAlem) {
    struct Caso {
        long linhas;
        bool leitores;  // LibreOffice and Gnumeric too (the sizes that matter at the boundary)
    };
    // 65,534 data rows and the totals fill one sheet exactly; 65,535 leave
    // the totals alone on the second; 65,536 put one data row beside them.
    const Caso casos[] = {{65534, true}, {65535, true}, {65536, true}, {200000, false}};
    const bool comLeitores = teste::LibreOfficeInstalado() && teste::Rodar("command -v ssconvert").status == 0;
    if (!comLeitores) std::fprintf(stderr, "LibreOffice ou Gnumeric ausente: só o xlrd confere as pastas\n");
    for (const Caso& c : casos) {
        teste::PastaTemporaria pasta;
        const std::string arquivo = pasta / "Vendas.xls";
        Escrever(arquivo, c.linhas);
        const teste::Saida s =
            teste::RodarPython(kConferir, "'" + arquivo + "' " + std::to_string(c.linhas) + " Plan1 " +
                                              (c.leitores && comLeitores ? "sim" : "nao"));
        EXPECT_EQ(s.texto, "OK\n") << c.linhas << " linhas";
    }
}

TEST(XlsContinua, NomesDasContinuacoesCabemEmTrintaEUmCaracteres) {
    struct Caso {
        const char* primeiro;
        int n;
        std::vector<std::string> usados;
        const char* esperado;
    };
    const std::string a31(31, 'A');
    const Caso casos[] = {
        {"Plan1", 2, {"Plan1"}, "Plan1 (2)"},
        {a31.c_str(), 2, {a31}, "AAAAAAAAAAAAAAAAAAAAAAAAAAA (2)"},
        {a31.c_str(), 12, {a31}, "AAAAAAAAAAAAAAAAAAAAAAAAAA (12)"},
        // Cut by characters, not bytes: 'ó' is one character of the file.
        {"Relatório de vendas por cliente", 2, {}, "Relatório de vendas por cli (2)"},
        // A blank left at the cut goes.
        {"Vendas por vendedor da loja mensal", 3, {}, "Vendas por vendedor da loja (3)"},
        // The cut would give the first sheet's own name: cut one more.
        {"Vendas por vendedor da loja (2)", 2, {"Vendas por vendedor da loja (2)"}, "Vendas por vendedor da loj (2)"},
        // Names are told apart without regard to case, as the readers do.
        {"vendas (2)", 2, {"Vendas (2) (2)"}, "vendas (2 (2)"},
    };
    for (const Caso& c : casos) {
        const std::string nome = NomeContinuacao(c.primeiro, c.n, c.usados);
        EXPECT_EQ(nome, c.esperado) << c.primeiro;
    }

    // A workbook whose first sheet has a 31-character name.
    teste::PastaTemporaria pasta;
    const std::string arquivo = pasta / "longo.xls";
    Escrever(arquivo, 70000, "Relatório de vendas por cliente");
    const teste::Saida s =
        teste::RodarPython(kConferir, "'" + arquivo + "' 70000 'Relatório de vendas por cliente' nao");
    EXPECT_EQ(s.texto, "OK\n");
}

TEST(XlsContinua, LinhasAlemDoLimiteSaoRecusadas) {
    teste::PastaTemporaria pasta;
    PastaContinua p(pasta / "limite.xls", "Plan1", 1500);
    for (int i = 1; i <= 1500; ++i) p.LinhaDados();
    try {
        p.LinhaDados();
        ADD_FAILURE() << "linha além do limite aceita";
    } catch (const Erro& e) {
        EXPECT_STREQ(e.what(),
                     "Linha de dados 1.501 além do limite: a pasta de trabalho vai até 1.500 linhas de dados "
                     "(REVORAR_LIMITE_LINHAS).");
    }
    EXPECT_EQ(p.LinhasDeDados(), 1500u);
}

// Twenty columns, too wide for a portrait page: printed by LibreOffice each
// page holds all of them, the title row, the page header and its page number.
TEST(XlsContinua, ImpressaUmaPaginaDeLarguraComTitulosEmCadaPagina) {
    if (!teste::LibreOfficeInstalado()) GTEST_SKIP() << "LibreOffice não está instalado";
    teste::PastaTemporaria pasta;
    const std::string arquivo = pasta / "larga.xls";
    constexpr int kLinhas = 300;
    {
        PastaContinua p(arquivo);
        p.Cabecalho({"Relatório & Cia", "Período: 01/12/2026 a 04/01/2027", "Gerada em 04/01/2027 08:31"});
        p.LinhaTitulo();
        for (int c = 1; c <= 20; ++c) {
            p.Texto(c, "Coluna " + std::to_string(c));
            p.Negrito(c);
        }
        for (int i = 1; i <= kLinhas; ++i) {
            p.LinhaDados();
            p.Texto(1, "'L" + std::to_string(1000 + i));
            for (int c = 2; c <= 20; ++c) p.Moeda(c, Decimal{int64_t{i} * 1234567 + c, kCasasMoeda});
        }
        p.Salvar();
    }
    const auto impresso = teste::ImpressoPeloLibreOffice({arquivo}, "pt_BR.UTF-8");
    ASSERT_EQ(impresso.count(""), 0u) << impresso.begin()->second;
    const std::string& texto = impresso.at(arquivo);
    std::vector<std::string> paginas;
    for (size_t i = 0, f; i < texto.size(); i = f + 1) {
        f = texto.find('\f', i);
        if (f == std::string::npos) f = texto.size();
        if (texto.find_first_not_of(" \n", i) < f) paginas.push_back(texto.substr(i, f - i));
    }
    // 300 rows at one page wide: a few pages, never the three times as many
    // a page of a few columns each would take.
    ASSERT_GE(paginas.size(), 2u);
    ASSERT_LE(paginas.size(), 12u);
    int vistas = 0;
    for (size_t k = 0; k < paginas.size(); ++k) {
        const std::string& p = paginas[k];
        EXPECT_NE(p.find("Coluna 1 "), std::string::npos) << "página " << k + 1;
        EXPECT_NE(p.find("Coluna 20"), std::string::npos) << "página " << k + 1;
        const std::string rodape = "Página " + std::to_string(k + 1) + " de " + std::to_string(paginas.size());
        EXPECT_NE(p.find(rodape), std::string::npos) << "página " << k + 1 << ":\n" << p;
        for (const char* topo : {"Relatório & Cia", "Período: 01/12/2026 a 04/01/2027", "Gerada em 04/01/2027 08:31"})
            EXPECT_NE(p.find(topo), std::string::npos) << "página " << k + 1 << ": " << topo << "\n" << p;
        for (size_t i = 0; i < p.size(); i = p.find('\n', i) + 1) {
            const size_t inicio = p.find_first_not_of(' ', i);
            if (inicio != std::string::npos && p.compare(inicio, 2, "L1") == 0) ++vistas;
            if (p.find('\n', i) == std::string::npos) break;
        }
    }
    EXPECT_EQ(vistas, kLinhas);
}

// The strings table of the streaming writer keeps only a bounded cache of
// texts: repeats of cached texts share their entry; a full cache (by bytes
// or by count) is emptied, so a text seen before it was gets an entry of its
// own, shared again by its repeats; the table written back from its file
// holds every entry in order.
TEST(XlsContinua, CacheDeTextosCheioRecomecaVazio) {
    teste::PastaTemporaria pasta;
    std::string bytes;
    const auto adicionar = [&](TextosEmArquivo& t, std::string_view texto) {
        const TextoCodificado c = CodificarTexto(texto, bytes);
        return t.Adicionar(c, bytes);
    };
    {
        TextosEmArquivo t(pasta / "contagem.xls", 1 << 20, 2);  // two texts at most
        for (const char* texto : {"a", "b", "a", "c", "a", "c"}) adicionar(t, texto);
        EXPECT_EQ(t.Quantidade(), 4u);  // a b, then c a: "a" once more
    }
    TextosEmArquivo t(pasta / "textos.xls", 21);  // room for the first two texts below
    EXPECT_EQ(adicionar(t, "primeiro"), 0u);
    EXPECT_EQ(adicionar(t, "segundo"), 1u);
    EXPECT_EQ(adicionar(t, "primeiro"), 0u);
    EXPECT_EQ(adicionar(t, "terceiro"), 2u);  // the cache starts again with it
    EXPECT_EQ(adicionar(t, "terceiro"), 2u);
    EXPECT_EQ(adicionar(t, "segundo"), 3u);  // forgotten: an entry of its own
    EXPECT_EQ(adicionar(t, "segundo"), 3u);
    EXPECT_EQ(adicionar(t, "ação"), 4u);

    DestinoMemoria d;
    t.Escrever(d, 7);
    const Bytes& b = d.Conteudo();
    ASSERT_GE(b.Tamanho(), 12u);
    const uint8_t* p = b.Dados();
    EXPECT_EQ(p[0] | (p[1] << 8), 0x00FC);  // SST
    EXPECT_EQ(p[4] | (p[5] << 8), 7);       // references
    EXPECT_EQ(p[8] | (p[9] << 8), 5);       // entries
    std::vector<std::string> lidos;
    for (size_t i = 12; lidos.size() < 5 && i + 3 <= b.Tamanho();) {
        const auto n = static_cast<size_t>(p[i] | (p[i + 1] << 8));
        ASSERT_EQ(p[i + 2], 0) << "compressed characters";
        lidos.emplace_back(reinterpret_cast<const char*>(p + i + 3), n);
        i += 3 + n;
    }
    EXPECT_EQ(lidos, (std::vector<std::string>{"primeiro", "segundo", "terceiro", "segundo", "a\xE7\xE3o"}));
}

}  // namespace
}  // namespace revorar::xls
