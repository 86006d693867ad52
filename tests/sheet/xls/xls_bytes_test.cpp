// The bytes of small records for small inputs, where a fault would hide
// from a forgiving reader: RK packing, row packing, SST splits, the totals'
// formula tokens on one sheet and over several, format notation, number
// texts, fonts, the INDEX and DBCELL offsets against where the rows really
// are, the texts the column fit measures, and the compound file itself (its
// directory, and the stream read back by xlrd's own compound-file reader).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "pasta_temporaria.h"
#include "platform/erro.h"
#include "processo.h"
#include "sheet/xls/arquivo_composto.h"
#include "sheet/xls/arquivo_saida.h"
#include "sheet/xls/celulas.h"
#include "sheet/xls/exibicao.h"
#include "sheet/xls/fluxo_pasta.h"
#include "sheet/xls/formatos.h"
#include "sheet/xls/numero_brasileiro.h"
#include "sheet/xls/pasta_continua.h"
#include "sheet/xls/texto_biff.h"
#include "sheet/xls/textos_em_arquivo.h"

namespace revorar::xls {
namespace {

std::string Hex(const uint8_t* p, size_t n) {
    std::string r;
    char b[4];
    for (size_t i = 0; i < n; ++i) {
        std::snprintf(b, sizeof b, i ? " %02x" : "%02x", p[i]);
        r += b;
    }
    return r;
}
std::string Hex(const Bytes& b) { return Hex(b.Dados(), b.Tamanho()); }
std::string Hex(const std::vector<uint8_t>& v) { return Hex(v.data(), v.size()); }

uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Le32(const uint8_t* p) { return static_cast<uint32_t>(Le16(p) | (Le16(p + 2) << 16)); }

// The records of a stream, each with where it starts.
struct Registro {
    size_t pos;
    uint16_t id;
    const uint8_t* dados;
    uint16_t tam;
};
std::vector<Registro> Registros(const Bytes& b) {
    std::vector<Registro> r;
    for (size_t i = 0; i + 4 <= b.Tamanho(); i += 4 + static_cast<size_t>(Le16(b.Dados() + i + 2)))
        r.push_back({i, Le16(b.Dados() + i), b.Dados() + i + 4, Le16(b.Dados() + i + 2)});
    return r;
}

// The Workbook stream of a saved workbook: past 4,096 bytes it lies whole
// from the first sector on.
Bytes FluxoWorkbook(const std::string& arquivo) {
    const std::string f = teste::LerArquivo(arquivo);
    const auto* u = reinterpret_cast<const uint8_t*>(f.data());
    const uint8_t* diretorio = u + 512 + 512 * Le32(u + 48);
    const uint32_t tamanho = Le32(diretorio + 128 + 120);  // entry 1, "Workbook"
    EXPECT_GE(tamanho, 4096u);
    Bytes b;
    b.Cru(u + 512, tamanho);
    return b;
}

TEST(XlsRk, CodificaSoOQueVoltaExato) {
    struct Caso {
        double v;
        bool cabe;
        uint32_t rk;
    };
    const Caso casos[] = {
        {1, true, 0x00000006},  // integer
        {-1, true, 0xFFFFFFFE},
        {45292, true, (45292u << 2) | 2},  // a date serial
        {1.25, true, 0x3FF40000},          // top 30 bits of the double
        {12.34, true, (1234u << 2) | 3},   // hundredths
        {0.01, true, (1u << 2) | 3},
        {0.5, true, 0x3FE00000},        // top 30 bits of the double
        {536870912, true, 0x41C00000},  // 2^29: past the integers, exact as a double
        {1.0 / 7, false, 0},
        {12345678.9, false, 0},
        {0.1 + 0.2, false, 0},  // not exactly 0.3: hundredths would change it
    };
    for (const Caso& c : casos) {
        uint32_t rk = 0;
        EXPECT_EQ(CodificarRk(c.v, rk), c.cabe) << c.v;
        if (c.cabe) {
            EXPECT_EQ(rk, c.rk) << c.v;
            EXPECT_EQ(DecodificarRk(rk), c.v) << c.v;
        }
    }
}

TEST(XlsCelulas, LinhaAgrupaRkEVaziasEmSequencia) {
    // Columns 0-1 RK (one MULRK), 2 NUMBER, 3 text, 5-6 formatted blanks
    // (one MULBLANK), 8 a lone RK.
    std::vector<Celula> l(7);
    GuardarNumero(l[0] = {0, TipoCelula::Vazia, 15, 0, 0}, 1);
    GuardarNumero(l[1] = {1, TipoCelula::Vazia, 16, 0, 0}, 2);
    GuardarNumero(l[2] = {2, TipoCelula::Vazia, 15, 0, 0}, 1.0 / 3);
    l[3] = {3, TipoCelula::Texto, 17, 7, 0};
    l[4] = {5, TipoCelula::Vazia, 18, 0, 0};
    l[5] = {6, TipoCelula::Vazia, 18, 0, 0};
    GuardarNumero(l[6] = {8, TipoCelula::Vazia, 15, 0, 0}, -1);
    ASSERT_EQ(l[2].tipo, TipoCelula::Numero);
    Bytes b;
    EscreverCelulas(b, 3, l, {});
    EXPECT_EQ(Hex(b),
              "bd 00 12 00 03 00 00 00 0f 00 06 00 00 00 10 00 0a 00 00 00 01 00 "  // MULRK
              "03 02 0e 00 03 00 02 00 0f 00 55 55 55 55 55 55 d5 3f "              // NUMBER
              "fd 00 0a 00 03 00 03 00 11 00 07 00 00 00 "                          // LABELSST
              "be 00 0a 00 03 00 05 00 12 00 12 00 06 00 "                          // MULBLANK
              "7e 02 0a 00 03 00 08 00 0f 00 fe ff ff ff");                         // RK
}

TEST(XlsTextos, SstDivideEmContinueSemPartirCaractere) {
    teste::PastaTemporaria pasta;
    TextosEmArquivo t(pasta / "textos.xls");
    const std::string curto(9000, 'a');  // 1 byte per character
    std::string largo;                   // 5,000 x U+20AC: 2 bytes per character
    for (int i = 0; i < 5000; ++i) largo += "\xE2\x82\xAC";
    std::string bytes;
    TextoCodificado c = CodificarTexto(curto, bytes);
    EXPECT_EQ(t.Adicionar(c, bytes), 0u);
    c = CodificarTexto(largo, bytes);
    ASSERT_TRUE(c.largo);
    EXPECT_EQ(t.Adicionar(c, bytes), 1u);
    c = CodificarTexto(curto, bytes);
    EXPECT_EQ(t.Adicionar(c, bytes), 0u);  // the same text again: the same index

    DestinoMemoria d;
    t.Escrever(d, 3);
    const uint8_t* p = d.Conteudo().Dados();
    const size_t n = d.Conteudo().Tamanho();
    struct Reg {
        uint16_t id;
        size_t tam;
        const uint8_t* dados;
    };
    std::vector<Reg> regs;
    for (size_t i = 0; i < n; i += 4 + static_cast<size_t>(Le16(p + i + 2)))
        regs.push_back({Le16(p + i), Le16(p + i + 2), p + i + 4});
    ASSERT_EQ(regs.size(), 4u);
    // SST: counts, then 8,213 of the 9,000 characters fill the record.
    EXPECT_EQ(regs[0].id, 0x00FC);
    EXPECT_EQ(regs[0].tam, 8224u);
    EXPECT_EQ(Hex(regs[0].dados, 11), "03 00 00 00 02 00 00 00 28 23 00");
    // The rest goes on after a flags byte (compressed).
    EXPECT_EQ(regs[1].id, 0x003C);
    EXPECT_EQ(regs[1].tam, 1u + 787 + 3 + (8224 - 1 - 787 - 3) / 2 * 2);
    EXPECT_EQ(regs[1].dados[0], 0x00);
    EXPECT_EQ(Hex(regs[1].dados + 788, 3), "88 13 01");  // 5,000 wide characters
    // A wide text never splits inside a character; its rest gets flag 1.
    EXPECT_EQ(regs[2].id, 0x003C);
    EXPECT_EQ(regs[2].dados[0], 0x01);
    EXPECT_EQ((regs[1].tam - 791) / 2 + (regs[2].tam - 1) / 2, 5000u);
    EXPECT_EQ(Hex(regs[2].dados + 1, 2), "ac 20");
    EXPECT_EQ(regs[3].id, 0x00FF);  // EXTSST: 8 per bucket, the first text at 12
    EXPECT_EQ(Hex(regs[3].dados, regs[3].tam), "08 00 0c 00 00 00 0c 00 00 00");
}

// The totals' sums: on one sheet a relative area over its data rows; past
// one sheet also a 3-D area over the full sheets before, through an XTI of
// its own.
TEST(XlsFormula, TokensDaSomaNumaPlanilhaEEmVarias) {
    teste::PastaTemporaria pasta;
    struct Caso {
        int linhas;
        const char* tokens;
        const char* xtis;  // EXTERNSHEET: count, then (book, first sheet, last sheet) each
    };
    const Caso casos[] = {
        {300, "25 01 00 2c 01 02 c0 02 c0 42 01 04 00", "01 00 00 00 00 00 00 00"},
        {65535 + 2, "3b 02 00 01 00 ff ff 02 00 02 00 25 01 00 02 00 02 c0 02 c0 42 02 04 00",
         "03 00 00 00 00 00 00 00 00 00 01 00 01 00 00 00 00 00 00 00"},
    };
    for (const Caso& c : casos) {
        const std::string arq = pasta / ("f" + std::to_string(c.linhas) + ".xls");
        PastaContinua p(arq);
        p.LinhaTitulo();
        p.Texto(3, "Valor");
        for (int l = 1; l <= c.linhas; ++l) {
            p.LinhaDados();
            p.Double(3, l);
        }
        p.LinhaTotais();
        p.Soma(3);
        p.Salvar();
        const Bytes b = FluxoWorkbook(arq);
        std::vector<Registro> formulas, xtis;
        for (const Registro& r : Registros(b)) {
            if (r.id == 0x0006) formulas.push_back(r);
            if (r.id == 0x0017) xtis.push_back(r);
        }
        ASSERT_EQ(formulas.size(), 1u) << c.linhas;
        const Registro& f = formulas[0];
        EXPECT_EQ(Hex(f.dados + 22, Le16(f.dados + 20)), c.tokens) << c.linhas;
        double resultado;
        std::memcpy(&resultado, f.dados + 6, sizeof resultado);
        EXPECT_EQ(resultado, c.linhas * (c.linhas + 1.0) / 2) << c.linhas;
        ASSERT_EQ(xtis.size(), 1u) << c.linhas;
        EXPECT_EQ(Hex(xtis[0].dados, xtis[0].tam), c.xtis) << c.linhas;
    }
}

TEST(XlsFormatos, NotacaoBrasileiraParaADoArquivo) {
    struct Caso {
        const char* br;
        const char* arquivo;
    };
    const Caso casos[] = {
        {"###.##0,00", "###,##0.00"},
        {"##0,0%", "##0.0%"},
        {"R$ #.##0,00;\\(R$ #.##0,00\\)", "R$ #,##0.00;\\(R$ #,##0.00\\)"},
        {"#.##0,000", "#,##0.000"},
        {"dd/mm/yyyy", "dd/mm/yyyy"},
        {"\"R$ 1.000,00\" 0,0", "\"R$ 1.000,00\" 0.0"},  // quoted text stays
        {"[$R$-416] #.##0,00", "[$R$-416] #,##0.00"},
        {"0,00\\,_,*.", "0.00\\,_,*."},  // escaped characters stay
        {"", ""},
    };
    for (const Caso& c : casos) EXPECT_EQ(ParaNotacaoDoArquivo(c.br), c.arquivo) << c.br;

    Formatos f;
    EXPECT_EQ(f.IndiceBrasileiro(""), 0);
    EXPECT_EQ(f.IndiceBrasileiro("Geral"), 0);
    const uint16_t a = f.IndiceBrasileiro("#.##0,00");
    EXPECT_EQ(a, 164);
    EXPECT_EQ(f.Indice("#,##0.00"), a);  // the same format by either notation
    EXPECT_EQ(f.Texto(a), "#,##0.00");
    EXPECT_THROW(f.IndiceBrasileiro(std::string(256, '0')), Erro);
}

TEST(XlsNumeroBrasileiro, LeSoNumerosDaNotacao) {
    struct Caso {
        const char* texto;
        bool numero;
        double valor;
    };
    const Caso casos[] = {
        {"12,5", true, 12.5},  {"-3", true, -3},    {"7", true, 7},       {"1.234.567,89", true, 1234567.89},
        {"+4", true, 4},       {"0042", true, 42},  {",5", true, 0.5},    {"-0,0005", true, -0.0005},
        {"1.234", true, 1234}, {"1.5", false, 0},   {"12a", false, 0},    {"", false, 0},
        {"-", false, 0},       {"1,2,3", false, 0}, {"1.23,4", false, 0}, {"1234.567", false, 0},
        {" 12", false, 0},     {"1e5", false, 0},   {"Código", false, 0}, {"TOTAL:", false, 0},
        {"12.5", false, 0},
    };
    for (const Caso& c : casos) {
        double v = -999;
        EXPECT_EQ(LerNumeroBrasileiro(c.texto, v), c.numero) << c.texto;
        if (c.numero) {
            EXPECT_EQ(v, c.valor) << c.texto;
        }
    }
}

// The compound file around streams of several sizes, read back by xlrd's
// compound-file reader: the mini stream (under 4,096 bytes), the boundary,
// and a stream past 7 MB whose FAT needs DIFAT sectors.
TEST(XlsArquivoComposto, XlrdLeOFluxoDeVolta) {
    teste::PastaTemporaria pasta;
    const std::string script = R"(
import io, sys, xlrd.compdoc
log = io.StringIO()
data = open(sys.argv[1], 'rb').read()
n = int(sys.argv[2])
s = xlrd.compdoc.CompDoc(data, logfile=log).get_named_stream('Workbook')
want = bytes((i * 7) % 251 for i in range(n))
print('OK' if s[:n] == want and len(s) >= n else f'BAD {len(s)}', len(data) % 512, log.getvalue().strip())
)";
    for (const uint32_t n : {100u, 4095u, 4096u, 9000000u}) {
        const std::string arq = pasta / ("f" + std::to_string(n) + ".xls");
        {
            ArquivoSaida saida(arq);
            ArquivoComposto cf(saida);
            std::vector<uint8_t> v(n);
            for (uint32_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>((uint64_t{i} * 7) % 251);
            cf.Escrever(v.data(), v.size());
            cf.Concluir();
            saida.Concluir();
        }
        const teste::Saida s = teste::RodarPython(script, "'" + arq + "' " + std::to_string(n));
        EXPECT_EQ(s.texto, "OK 0 \n") << n;
        const std::string cab = teste::LerArquivo(arq).substr(0, 512);
        const auto u32 = [&](size_t o) {
            return static_cast<uint32_t>(static_cast<uint8_t>(cab[o]) | static_cast<uint8_t>(cab[o + 1]) << 8 |
                                         static_cast<uint8_t>(cab[o + 2]) << 16 |
                                         static_cast<uint8_t>(cab[o + 3]) << 24);
        };
        EXPECT_EQ(u32(64), n < 4096 ? 1u : 0u) << "mini FAT sectors, " << n;
        EXPECT_EQ(u32(72) > 0, n > 7000000) << "DIFAT sectors, " << n;
    }
}

TEST(XlsFontes, NegritoPeloPesoEPeloBitDeOpcao) {
    Formatos f;
    Bytes b;
    f.EscreverRegistros(b);
    std::vector<Registro> fontes;
    for (const Registro& r : Registros(b))
        if (r.id == 0x0031) fontes.push_back(r);
    ASSERT_EQ(fontes.size(), 4u);
    struct Caso {
        uint16_t opcoes, peso;
    };  // plain, bold, italic, bold italic
    const Caso casos[] = {{0x0000, 400}, {0x0001, 700}, {0x0002, 400}, {0x0003, 700}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(Le16(fontes[i].dados + 2), casos[i].opcoes) << "fonte " << i;
        EXPECT_EQ(Le16(fontes[i].dados + 6), casos[i].peso) << "fonte " << i;
    }
}

// INDEX and DBCELL hold stream offsets that xlrd ignores and Excel uses to
// find rows: each one is followed to the record it must point at. Rows with
// gaps between them make blocks of fewer than 32 rows.
TEST(XlsIndice, DeslocamentosApontamParaAsLinhasReais) {
    teste::PastaTemporaria pasta;
    const std::string arq = pasta / "indice.xls";
    std::vector<uint32_t> linhas;
    for (uint32_t r = 0; r < 40; ++r) linhas.push_back(r);
    for (uint32_t r : {45u, 63u, 64u, 95u}) linhas.push_back(r);
    for (uint32_t r = 100; r < 171; ++r) linhas.push_back(r);
    linhas.push_back(300);
    {
        PastaContinua p(arq);
        uint32_t proxima = 0;
        for (uint32_t r : linhas) {
            for (; proxima <= r; ++proxima) p.LinhaDados();  // the ones before: rows without cells
            for (uint32_t col = r % 3; col < 4 + r % 5; ++col)
                p.Double(static_cast<int>(col) + 1, r * 10.0 + col + 0.5);
        }
        p.Salvar();
    }
    const Bytes b = FluxoWorkbook(arq);
    const std::vector<Registro> regs = Registros(b);
    auto em = [&](size_t pos) -> const Registro* {
        for (const Registro& r : regs)
            if (r.pos == pos) return &r;
        return nullptr;
    };

    size_t k = 0;
    while (k < regs.size() && !(regs[k].id == 0x0809 && Le16(regs[k].dados + 2) == 0x0010)) ++k;
    ASSERT_LT(k + 1, regs.size()) << "sem BOF da planilha";
    const Registro& indice = regs[k + 1];
    ASSERT_EQ(indice.id, 0x020B);
    EXPECT_EQ(Le32(indice.dados + 4), 0u);    // first row
    EXPECT_EQ(Le32(indice.dados + 8), 301u);  // last row + 1
    const Registro* larguraPadrao = em(Le32(indice.dados + 12));
    ASSERT_NE(larguraPadrao, nullptr);
    EXPECT_EQ(larguraPadrao->id, 0x0055);

    std::vector<uint32_t> vistas;
    const size_t blocos = static_cast<size_t>(indice.tam - 16) / 4;
    for (size_t i = 0; i < blocos; ++i) {
        const size_t posDbcell = Le32(indice.dados + 16 + 4 * i);
        const Registro* dbcell = em(posDbcell);
        ASSERT_NE(dbcell, nullptr) << "bloco " << i;
        ASSERT_EQ(dbcell->id, 0x00D7) << "bloco " << i;
        // Back to the block's first ROW record; its ROW records follow.
        const size_t posPrimeira = posDbcell - Le32(dbcell->dados);
        std::vector<const Registro*> rows;
        for (const Registro* r = em(posPrimeira); r && r->id == 0x0208; r = em(r->pos + 4 + r->tam)) rows.push_back(r);
        ASSERT_FALSE(rows.empty()) << "bloco " << i;
        ASSERT_EQ(dbcell->tam, 4 + 2 * rows.size()) << "bloco " << i;
        EXPECT_LT(Le16(rows.back()->dados) - Le16(rows.front()->dados), 32) << "bloco " << i;
        // Each row's first cell: the first from the end of the first ROW
        // record, the others from the previous row's first cell.
        size_t pos = rows.front()->pos + 4 + rows.front()->tam;
        for (size_t j = 0; j < rows.size(); ++j) {
            pos += Le16(dbcell->dados + 4 + 2 * j);
            const Registro* celula = em(pos);
            ASSERT_NE(celula, nullptr) << "bloco " << i << ", linha " << j;
            const uint16_t linha = Le16(rows[j]->dados);
            EXPECT_EQ(Le16(celula->dados), linha) << "bloco " << i;
            EXPECT_EQ(Le16(celula->dados + 2), Le16(rows[j]->dados + 2)) << "first cell of row " << linha;
            vistas.push_back(linha);
        }
    }
    EXPECT_EQ(vistas, linhas);
}

// The page header: its codes with every '&' of the texts doubled, cut at the
// record's 255 characters by the left text alone, and a HEADER record just
// before the FOOTER in every sheet that has one, in none that has not.
TEST(XlsImpressao, CabecalhoComCodigosNoRegistroAntesDoRodape) {
    EXPECT_EQ(TextoCabecalho({"Vendas & Cia", "Período: 01/12/2026 a 04/01/2027", "Gerada em 04/01/2027 08:31"}),
              "&LVendas && Cia&CPeríodo: 01/12/2026 a 04/01/2027&RGerada em 04/01/2027 08:31");
    EXPECT_EQ(TextoCabecalho({"Produtos para Venda", "", "Gerada em 04/01/2027 08:31"}),
              "&LProdutos para Venda&RGerada em 04/01/2027 08:31");
    EXPECT_EQ(TextoCabecalho({}), "");
    const std::string longo = TextoCabecalho({std::string(300, 'x'), "Período: 01/12/2026 a 04/01/2027", "fim"});
    std::string bytes;
    EXPECT_EQ(CodificarTexto(longo, bytes).unidades, 255u) << longo;
    EXPECT_TRUE(longo.starts_with("&Lxxx")) << longo;
    EXPECT_NE(longo.find("x…&CPeríodo: 01/12/2026 a 04/01/2027&Rfim"), std::string::npos) << longo;

    teste::PastaTemporaria pasta;
    for (const bool com : {true, false}) {
        SCOPED_TRACE(com ? "com cabeçalho" : "sem cabeçalho");
        const std::string arq = pasta / (com ? "com.xls" : "sem.xls");
        {
            PastaContinua p(arq);
            if (com) p.Cabecalho({"Vendas & Cia", "", "Gerada em 04/01/2027 08:31"});
            for (int r = 0; r < 400; ++r) {  // past the mini stream's 4,096 bytes
                p.LinhaDados();
                p.Double(1, r + 0.5);
            }
            p.Salvar();
        }
        const Bytes fluxo = FluxoWorkbook(arq);  // the records point into it
        const std::vector<Registro> regs = Registros(fluxo);
        size_t rodape = 0;
        while (rodape < regs.size() && regs[rodape].id != 0x0015) ++rodape;
        ASSERT_LT(rodape, regs.size());
        ASSERT_GT(rodape, 0u);
        const Registro& antes = regs[rodape - 1];
        if (!com) {
            for (const Registro& r : regs) EXPECT_NE(r.id, 0x0014);
            continue;
        }
        ASSERT_EQ(antes.id, 0x0014);
        const std::string texto = "&LVendas && Cia&RGerada em 04/01/2027 08:31";
        // The count of characters, the flags (one byte per character), the characters.
        ASSERT_EQ(antes.tam, 3 + texto.size());
        EXPECT_EQ(Le16(antes.dados), texto.size());
        EXPECT_EQ(antes.dados[2], 0);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(antes.dados + 3), texto.size()), texto);
    }
}

// The text each cell shows under its format, which the column fit measures.
TEST(XlsExibicao, TextoComoOFormatoMostra) {
    struct Caso {
        const char* formato;
        double valor;
        const char* texto;
    };
    const Caso casos[] = {
        {"R$ #,##0.00;\\(R$ #,##0.00\\)", 9999999.99, "R$ 9,999,999.99"},
        {"R$ #,##0.00;\\(R$ #,##0.00\\)", -1234.5, "(R$ 1,234.50)"},
        {"\"R$ \"#,##0.00", -60897918.69, "-R$ 60,897,918.69"},
        {"[$R$-416] #,##0.00", 1234.5, "R$ 1,234.50"},
        {"#,##0.000", 0.5, "0.500"},
        {"###,##0.00", 0.5, "0.50"},
        {"##0.0%", 0.125, "12.5%"},
        {"##0.0%", -12.5, "-1250.0%"},
        {"0.00E+00", 12345, "1.23E+04"},
        {"0.00;-0.00;\"zero\"", 0, "zero"},
        {"#,##0.00_);(#,##0.00)", 5, "5.00)"},  // the blank as wide as ')'
        {"dd/mm/yyyy", 45356, "05/03/2024"},
        {"dd/mm/yyyy hh:mm:ss", 45356.75, "05/03/2024 18:00:00"},
        {"d/m/yy h:mm AM/PM", 45356.75, "5/3/24 6:00 PM"},
        {"dddd, d \"de\" mmmm", 45356, "terça-feira, 5 de março"},
        {"[h]:mm", 1.5, "36:00"},
        {"dd/mm/yyyy", 1, "01/01/1900"},  // the file's calendar before March 1900
        {"dd/mm/yyyy", 59, "28/02/1900"},
        {"dd/mm/yyyy", 61, "01/03/1900"},
        {"", 1.0 / 3, "0.333333333"},
        {"General", 123456789012.0, "1.23457E+11"},
    };
    for (const Caso& c : casos) EXPECT_EQ(TextoExibido(c.valor, c.formato), c.texto) << c.formato << " " << c.valor;

    struct Variavel {
        const char* formato;
        bool varia;
    };
    const Variavel variaveis[] = {
        {"dd/mm/yyyy", false}, {"dd/mm/yyyy hh:mm:ss", false}, {"R$ #,##0.00", false}, {"0.0%", false},
        {"d/mm/yyyy", true},   {"dd/mmm/yyyy", true},          {"hh:mm AM/PM", true},  {"[h]:mm", true},
        {"\"d\"0", false},
    };
    for (const Variavel& v : variaveis) EXPECT_EQ(LarguraVariaComAData(v.formato), v.varia) << v.formato;
}

// The directory of the compound file: the root's child is the Workbook
// stream, a stream has no children (NOSTREAM), unused entries are empty.
TEST(XlsArquivoComposto, DiretorioComoOFormatoPede) {
    teste::PastaTemporaria pasta;
    for (const int linhas : {1, 2000}) {  // a stream in the mini stream, and one past it
        const std::string arq = pasta / ("d" + std::to_string(linhas) + ".xls");
        {
            PastaContinua p(arq);
            for (int l = 1; l <= linhas; ++l) {
                p.LinhaDados();
                p.Double(1, l / 7.0);
            }
            p.Salvar();
        }
        const std::string f = teste::LerArquivo(arq);
        const auto* u = reinterpret_cast<const uint8_t*>(f.data());
        const uint8_t* dir = u + 512 + 512 * Le32(u + 48);
        auto entrada = [&](int i) { return dir + 128 * i; };
        EXPECT_EQ(entrada(0)[66], 5) << linhas;  // root storage
        EXPECT_EQ(Le32(entrada(0) + 76), 1u) << linhas;
        EXPECT_EQ(entrada(1)[66], 2) << linhas;          // stream
        EXPECT_EQ(Le16(entrada(1) + 64), 18) << linhas;  // "Workbook" and its null, in bytes
        EXPECT_EQ(Le32(entrada(1) + 120) < 4096, linhas == 1) << linhas;
        for (int campo : {68, 72, 76}) EXPECT_EQ(Le32(entrada(1) + campo), 0xFFFFFFFFu) << linhas << " " << campo;
        for (int i = 2; i < 4; ++i) {
            std::vector<uint8_t> vazia(128, 0);
            for (int campo : {68, 72, 76}) Poe32(vazia.data() + campo, 0xFFFFFFFF);
            EXPECT_EQ(Hex(entrada(i), 128), Hex(vazia)) << linhas << " entrada " << i;
        }
    }
}

}  // namespace
}  // namespace revorar::xls
