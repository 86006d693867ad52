#include "sheet/xls/fluxo_pasta.h"

#include <algorithm>
#include <string>
#include <vector>

#include "sheet/xls/registros.h"
#include "sheet/xls/texto_biff.h"

namespace revorar::xls {
namespace {

constexpr size_t kLinhasPorBloco = 32;
constexpr size_t kTamanhoLinha = 20;  // a ROW record, header included

void Globais(Bytes& g, const Conteudo& c, size_t& posPlanilha) {
    Bof(g, kBofGlobais);
    Registro16(g, rec::kInterfaceHdr, 1200);
    Registro16(g, rec::kMms, 0);
    Registro(g, rec::kInterfaceEnd, nullptr, 0);
    std::string usuario = TextoUnicode("Revorar");
    usuario.resize(112, ' ');
    Registro(g, rec::kWriteAccess, usuario.data(), usuario.size());
    Registro16(g, rec::kCodepage, 1200);  // UTF-16
    Registro16(g, rec::kDsf, 0);
    Registro16(g, rec::kTabId, 1);
    Registro16(g, rec::kFnGroupCount, 14);
    Registro16(g, rec::kWindowProtect, 0);
    Registro16(g, rec::kProtect, 0);
    Registro16(g, rec::kPassword, 0);
    Registro16(g, rec::kProt4Rev, 0);
    Registro16(g, rec::kProt4RevPass, 0);
    {
        uint8_t* p = AbrirRegistro(g, rec::kWindow1, 18);
        Poe16(p, 0x0168);  // position and size of the window, in twips
        Poe16(p + 2, 0x001E);
        Poe16(p + 4, 0x3A5C);
        Poe16(p + 6, 0x2328);
        Poe16(p + 8, 0x0038);   // scroll bars and sheet tabs shown
        Poe16(p + 10, 0);       // active sheet
        Poe16(p + 12, 0);       // first visible tab
        Poe16(p + 14, 1);       // selected sheets
        Poe16(p + 16, 0x0258);  // tab bar width ratio
    }
    Registro16(g, rec::kBackup, 0);
    Registro16(g, rec::kHideObj, 0);
    Registro16(g, rec::kDate1904, 0);  // dates count from 1900
    Registro16(g, rec::kPrecision, 1);
    Registro16(g, rec::kRefreshAll, 0);
    Registro16(g, rec::kBookBool, 0);
    c.formatos.EscreverRegistros(g);
    Registro16(g, rec::kUsesElfs, 0);
    posPlanilha = PlanilhaNaPasta(g, c.nomePlanilha);
}

}  // namespace

void EscreverPasta(Destino& d, const Conteudo& c) {
    const Grade& grade = c.grade;

    // Globals.
    const uint64_t inicio = d.Posicao();
    Bytes b;
    size_t posPlanilha;
    Globais(b, c, posPlanilha);
    d.Escrever(b);
    uint32_t referencias = 0;
    for (uint32_t r = 0; r < grade.Linhas(); ++r)
        for (const Celula& cel : grade.Linha(r)) referencias += cel.tipo == TipoCelula::Texto;
    c.textos.Escrever(d, referencias);
    b.Limpar();
    Eof(b);
    d.Escrever(b);

    // The sheet: its stream offset goes into the globals' BOUNDSHEET.
    uint8_t pos[4];
    Poe32(pos, static_cast<uint32_t>(d.Posicao()));
    d.Corrigir(inicio + posPlanilha, pos, 4);

    std::vector<uint32_t> linhas;  // rows with cells, in order
    uint32_t colMin = 256, colMax = 0;
    for (uint32_t r = 0; r < grade.Linhas(); ++r) {
        const std::vector<Celula>& l = grade.Linha(r);
        if (l.empty()) continue;
        linhas.push_back(r);
        colMin = std::min<uint32_t>(colMin, l.front().coluna);
        colMax = std::max<uint32_t>(colMax, l.back().coluna);
    }
    // Row blocks: each spans at most 32 consecutive rows, from its first row
    // with cells; rows without cells are not written.
    std::vector<size_t> inicioDosBlocos;  // index in `linhas` of each block's first row
    for (size_t i = 0; i < linhas.size(); ++i)
        if (inicioDosBlocos.empty() || linhas[i] - linhas[inicioDosBlocos.back()] >= kLinhasPorBloco)
            inicioDosBlocos.push_back(i);
    const size_t blocos = inicioDosBlocos.size();
    const uint32_t primeira = linhas.empty() ? 0 : linhas.front();
    const uint32_t aposUltima = linhas.empty() ? 0 : linhas.back() + 1;

    b.Limpar();
    const uint64_t inicioPlanilha = d.Posicao();
    Bof(b, kBofPlanilha);
    const size_t posIndice = b.Tamanho();
    Indice(b, primeira, aposUltima, 0, blocos);
    Registro16(b, rec::kCalcMode, 1);  // automatic
    Registro16(b, rec::kCalcCount, 100);
    Registro16(b, rec::kRefMode, 1);  // A1 references on screen
    Registro16(b, rec::kIteration, 0);
    {
        uint8_t* p = AbrirRegistro(b, rec::kDelta, 8);
        Poe64(p, BitsDe(0.001));
    }
    Registro16(b, rec::kSaveRecalc, 1);  // recalculate before saving
    Registro16(b, 0x002A, 0);            // PRINTHEADERS
    Registro16(b, 0x002B, 0);            // PRINTGRIDLINES
    Registro16(b, rec::kGridSet, 1);
    {
        uint8_t* p = AbrirRegistro(b, rec::kGuts, 8);
        std::memset(p, 0, 8);
    }
    {
        uint8_t* p = AbrirRegistro(b, rec::kDefaultRowHeight, 4);
        Poe16(p, 0);
        Poe16(p + 2, 0x00FF);
    }
    Registro16(b, rec::kWsBool, 0x04C1);
    const size_t posLarguraPadrao = b.Tamanho();
    Registro16(b, rec::kDefColWidth, 8);
    b.Por32(posIndice + 4 + 12, static_cast<uint32_t>(inicioPlanilha + posLarguraPadrao));
    for (size_t col = 0; col < c.larguras.size(); ++col)
        if (c.larguras[col]) InfoColuna(b, static_cast<uint16_t>(col), c.larguras[col]);
    if (linhas.empty()) Dimensoes(b, 0, 0, 0, 0);
    else Dimensoes(b, primeira, aposUltima, static_cast<uint16_t>(colMin), static_cast<uint16_t>(colMax + 1));
    d.Escrever(b);

    // Each block: its ROW records, their cells, a DBCELL.
    std::vector<uint32_t> dbcells;
    dbcells.reserve(blocos);
    std::vector<uint16_t> distancias;
    for (size_t bloco = 0; bloco < blocos; ++bloco) {
        const size_t k = inicioDosBlocos[bloco];
        const size_t fim = bloco + 1 < blocos ? inicioDosBlocos[bloco + 1] : linhas.size();
        b.Limpar();
        for (size_t i = k; i < fim; ++i) {
            const std::vector<Celula>& l = grade.Linha(linhas[i]);
            Linha(b, static_cast<uint16_t>(linhas[i]), l.front().coluna, static_cast<uint16_t>(l.back().coluna + 1));
        }
        distancias.clear();
        size_t anterior = (fim - k - 1) * kTamanhoLinha;  // from the second ROW record
        for (size_t i = k; i < fim; ++i) {
            const size_t antes = b.Tamanho();
            EscreverCelulas(b, static_cast<uint16_t>(linhas[i]), grade.Linha(linhas[i]), c.formulas);
            distancias.push_back(static_cast<uint16_t>(anterior));
            anterior = b.Tamanho() - antes;
        }
        dbcells.push_back(static_cast<uint32_t>(d.Posicao() + b.Tamanho()));
        DbCell(b, static_cast<uint32_t>(b.Tamanho()), distancias);
        d.Escrever(b);
    }
    if (!dbcells.empty()) {
        std::vector<uint8_t> v(4 * dbcells.size());
        for (size_t i = 0; i < dbcells.size(); ++i) Poe32(v.data() + 4 * i, dbcells[i]);
        d.Corrigir(inicioPlanilha + posIndice + 4 + 16, v.data(), v.size());
    }

    b.Limpar();
    {
        uint8_t* p = AbrirRegistro(b, rec::kWindow2, 18);
        Poe16(p, 0x06B6);  // gridlines, headers, zeros, outline, selected, shown
        Poe16(p + 2, 0);   // first visible row
        Poe16(p + 4, 0);   // first visible column
        Poe16(p + 6, 64);  // automatic gridline colour
        Poe16(p + 8, 0);
        Poe16(p + 10, 0);
        Poe16(p + 12, 0);
        Poe32(p + 14, 0);
    }
    Eof(b);
    d.Escrever(b);
}

}  // namespace revorar::xls
