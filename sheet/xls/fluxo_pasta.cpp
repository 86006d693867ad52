#include "sheet/xls/fluxo_pasta.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/texto.h"
#include "sheet/xls/registros.h"
#include "sheet/xls/texto_biff.h"

namespace revorar::xls {
namespace {

constexpr size_t kTamanhoLinha = 20;  // a ROW record, header included
constexpr uint16_t kSetup = 0x00A1, kHeader = 0x0014, kFooter = 0x0015, kHCenter = 0x0083;
constexpr size_t kCaracteresCabecalho = 255;

std::string Codigos(std::string_view texto) { return Substituir(texto, "&", "&&"); }

// Printing: landscape A4, one page wide and as many tall as the rows need,
// the page header when there is one, the page number in the footer.
// Fit-to-page itself is a WSBOOL bit.
void Impressao(Bytes& b, const std::string& cabecalho) {
    if (!cabecalho.empty()) {
        const std::string topo = TextoUnicode(cabecalho);
        Registro(b, kHeader, topo.data(), topo.size());
    }
    const std::string rodape = TextoUnicode("&CPágina &P de &N");
    Registro(b, kFooter, rodape.data(), rodape.size());
    Registro16(b, kHCenter, 1);
    uint8_t* p = AbrirRegistro(b, kSetup, 34);
    Poe16(p, 9);        // A4
    Poe16(p + 2, 100);  // scale, unused while fitting
    Poe16(p + 4, 1);    // first page number
    Poe16(p + 6, 1);    // fit to one page wide
    Poe16(p + 8, 0);    // and any number of pages tall
    Poe16(p + 10, 0);   // landscape; paper, scale and orientation valid
    Poe16(p + 12, 600);
    Poe16(p + 14, 600);
    Poe64(p + 16, BitsDe(0.5));  // header and footer margins, inches
    Poe64(p + 24, BitsDe(0.5));
    Poe16(p + 32, 1);  // copies
}

}  // namespace

std::string TextoCabecalho(const CabecalhoPagina& c) {
    const auto montar = [&](std::string_view esquerda) {
        std::string r;
        if (!esquerda.empty()) r += "&L" + Codigos(esquerda);
        if (!c.centro.empty()) r += "&C" + Codigos(c.centro);
        if (!c.direita.empty()) r += "&R" + Codigos(c.direita);
        return r;
    };
    std::string r = montar(c.esquerda);
    // Counted in UTF-16 units, as the record counts them.
    std::string bytes;
    size_t n = ContarCaracteres(c.esquerda);
    while (n > 0 && CodificarTexto(r, bytes).unidades > kCaracteresCabecalho)
        r = montar(std::string(PrimeirosCaracteres(c.esquerda, --n)) + "…");
    return r;
}

std::vector<uint64_t> EscreverGlobais(Destino& d, const Formatos& formatos, const std::function<void(Destino&)>& textos,
                                      const std::vector<std::string>& nomes, const Bytes& referencias) {
    const uint64_t inicio = d.Posicao();
    Bytes g;
    Bof(g, kBofGlobais);
    Registro16(g, rec::kInterfaceHdr, 1200);
    Registro16(g, rec::kMms, 0);
    Registro(g, rec::kInterfaceEnd, nullptr, 0);
    std::string usuario = TextoUnicode("Revorar");
    usuario.resize(112, ' ');
    Registro(g, rec::kWriteAccess, usuario.data(), usuario.size());
    Registro16(g, rec::kCodepage, 1200);  // UTF-16
    Registro16(g, rec::kDsf, 0);
    {
        uint8_t* p = AbrirRegistro(g, rec::kTabId, 2 * nomes.size());  // one id per sheet
        for (size_t i = 0; i < nomes.size(); ++i) Poe16(p + 2 * i, static_cast<uint16_t>(i + 1));
    }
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
    formatos.EscreverRegistros(g);
    Registro16(g, rec::kUsesElfs, 0);
    std::vector<uint64_t> posicoes;
    for (const std::string& nome : nomes) posicoes.push_back(inicio + PlanilhaNaPasta(g, nome));
    g.Cru(referencias.Dados(), referencias.Tamanho());
    d.Escrever(g);
    textos(d);
    g.Limpar();
    Eof(g);
    d.Escrever(g);
    return posicoes;
}

size_t InicioPlanilha(Bytes& b, uint64_t posicao, const FormaPlanilha& f) {
    const size_t base = b.Tamanho();
    Bof(b, kBofPlanilha);
    const size_t posIndice = b.Tamanho();
    Indice(b, f.primeira, f.aposUltima, 0, f.blocos);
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
    Registro16(b, rec::kWsBool, 0x05C1);  // 0x0100: fit to pages when printed
    Impressao(b, f.cabecalho);
    const size_t posLarguraPadrao = b.Tamanho();
    Registro16(b, rec::kDefColWidth, 8);
    b.Por32(posIndice + 4 + 12, static_cast<uint32_t>(posicao + (posLarguraPadrao - base)));
    for (size_t col = 0; col < f.larguras->size(); ++col)
        if ((*f.larguras)[col]) InfoColuna(b, static_cast<uint16_t>(col), (*f.larguras)[col]);
    Dimensoes(b, f.primeira, f.aposUltima, f.colMin, f.colAposUltima);
    return posIndice + 4 + 16;
}

void FimPlanilha(Bytes& b, bool ativa) {
    uint8_t* p = AbrirRegistro(b, rec::kWindow2, 18);
    // Gridlines, headers, zeros, outline, automatic colour; the active
    // sheet is also selected and shown.
    Poe16(p, ativa ? 0x06B6 : 0x00B6);
    Poe16(p + 2, 0);   // first visible row
    Poe16(p + 4, 0);   // first visible column
    Poe16(p + 6, 64);  // automatic gridline colour
    Poe16(p + 8, 0);
    Poe16(p + 10, 0);
    Poe16(p + 12, 0);
    Poe32(p + 14, 0);
    Eof(b);
}

size_t BlocoDeLinhas(Bytes& b, const uint16_t* numeros, const std::vector<Celula>* const* linhas, size_t n,
                     const std::vector<FormulaGravada>& formulas) {
    const size_t inicio = b.Tamanho();
    for (size_t i = 0; i < n; ++i)
        Linha(b, numeros[i], linhas[i]->front().coluna, static_cast<uint16_t>(linhas[i]->back().coluna + 1));
    uint16_t distancias[kLinhasPorBloco];
    size_t anterior = (n - 1) * kTamanhoLinha;  // from the second ROW record
    for (size_t i = 0; i < n; ++i) {
        const size_t antes = b.Tamanho();
        EscreverCelulas(b, numeros[i], *linhas[i], formulas);
        distancias[i] = static_cast<uint16_t>(anterior);
        anterior = b.Tamanho() - antes;
    }
    const size_t dbcell = b.Tamanho();
    DbCell(b, static_cast<uint32_t>(dbcell - inicio), std::vector<uint16_t>(distancias, distancias + n));
    return dbcell;
}

}  // namespace revorar::xls
