#include "sheet/xls/registros.h"

#include <string>

#include "sheet/xls/texto_biff.h"

namespace revorar::xls {

uint8_t* AbrirRegistro(Bytes& b, uint16_t id, size_t tamanho) {
    uint8_t* p = b.Abrir(4 + tamanho);
    Poe16(p, id);
    Poe16(p + 2, static_cast<uint16_t>(tamanho));
    return p + 4;
}

void Registro(Bytes& b, uint16_t id, const void* dados, size_t tamanho) {
    uint8_t* p = AbrirRegistro(b, id, tamanho);
    if (tamanho) std::memcpy(p, dados, tamanho);
}

void Registro16(Bytes& b, uint16_t id, uint16_t valor) { Poe16(AbrirRegistro(b, id, 2), valor); }

void Bof(Bytes& b, uint16_t tipo) {
    uint8_t* p = AbrirRegistro(b, rec::kBof, 16);
    Poe16(p, 0x0600);  // BIFF8
    Poe16(p + 2, tipo);
    Poe16(p + 4, 0x0DBB);  // build and year of the application that wrote it;
    Poe16(p + 6, 0x07CC);  // an older one makes Excel recalculate on load
    Poe32(p + 8, 0);
    Poe32(p + 12, 0x0006);  // lowest BIFF version that can read it
}

void Eof(Bytes& b) { AbrirRegistro(b, rec::kEof, 0); }

void Fonte(Bytes& b, bool negrito, bool italico) {
    static constexpr char kNome[] = "Arial";
    const size_t n = sizeof kNome - 1;
    uint8_t* p = AbrirRegistro(b, rec::kFont, 16 + n);
    Poe16(p, 200);  // 10 points, in twips
    // Attributes: bit 0 bold (which the weight says again, but readers
    // that look only here would see a plain font), bit 1 italic.
    Poe16(p + 2, static_cast<uint16_t>((negrito ? 0x0001 : 0) | (italico ? 0x0002 : 0)));
    Poe16(p + 4, 0x7FFF);               // automatic colour
    Poe16(p + 6, negrito ? 700 : 400);  // weight
    Poe16(p + 8, 0);                    // no super/subscript
    p[10] = 0;                          // no underline
    p[11] = 0;                          // family
    p[12] = 0;                          // ANSI character set
    p[13] = 0;
    p[14] = static_cast<uint8_t>(n);
    p[15] = 0;  // compressed characters
    std::memcpy(p + 16, kNome, n);
}

void Formato(Bytes& b, uint16_t indice, std::string_view texto) {
    const std::string s = TextoUnicode(texto);
    uint8_t* p = AbrirRegistro(b, rec::kFormat, 2 + s.size());
    Poe16(p, indice);
    std::memcpy(p + 2, s.data(), s.size());
}

namespace {
void Xf(Bytes& b, uint16_t fonte, uint16_t formato, uint16_t tipoEPai, uint8_t usados) {
    uint8_t* p = AbrirRegistro(b, rec::kXf, 20);
    Poe16(p, fonte);
    Poe16(p + 2, formato);
    Poe16(p + 4, tipoEPai);
    p[6] = 0x20;  // general alignment, bottom
    p[7] = 0;     // no rotation
    p[8] = 0;     // no indent
    p[9] = usados;
    Poe32(p + 10, 0);  // no borders
    Poe32(p + 14, 0);
    Poe16(p + 18, 0x20C0);  // no fill: automatic pattern colours
}
}  // namespace

void XfCelula(Bytes& b, uint16_t fonte, uint16_t formato) {
    // Locked, parent style XF 0; flag the attributes that differ from it.
    uint8_t usados = 0;
    if (formato != 0) usados |= 0x04;
    if (fonte != 0) usados |= 0x08;
    Xf(b, fonte, formato, 0x0001, usados);
}

void XfEstilo(Bytes& b) { Xf(b, 0, 0, 0xFFF5, 0); }

size_t PlanilhaNaPasta(Bytes& b, std::string_view nome) {
    const std::string s = TextoUnicodeCurto(nome);
    const size_t pos = b.Tamanho() + 4;
    uint8_t* p = AbrirRegistro(b, rec::kBoundSheet, 6 + s.size());
    Poe32(p, 0);      // filled in once the globals are written
    Poe16(p + 4, 0);  // visible worksheet
    std::memcpy(p + 6, s.data(), s.size());
    return pos;
}

void Linha(Bytes& b, uint16_t linha, uint16_t primeiraColuna, uint16_t colunaAposUltima) {
    uint8_t* p = AbrirRegistro(b, rec::kRow, 16);
    Poe16(p, linha);
    Poe16(p + 2, primeiraColuna);
    Poe16(p + 4, colunaAposUltima);
    Poe16(p + 6, 0x00FF);  // default height
    Poe16(p + 8, 0);
    Poe16(p + 10, 0);
    Poe32(p + 12, 0x000F0100);  // default XF 15; bit 8 is always set
}

void Dimensoes(Bytes& b, uint32_t primeiraLinha, uint32_t linhaAposUltima, uint16_t primeiraColuna,
               uint16_t colunaAposUltima) {
    uint8_t* p = AbrirRegistro(b, rec::kDimensions, 14);
    Poe32(p, primeiraLinha);
    Poe32(p + 4, linhaAposUltima);
    Poe16(p + 8, primeiraColuna);
    Poe16(p + 10, colunaAposUltima);
    Poe16(p + 12, 0);
}

void InfoColuna(Bytes& b, uint16_t coluna, uint16_t largura) {
    uint8_t* p = AbrirRegistro(b, rec::kColInfo, 12);
    Poe16(p, coluna);
    Poe16(p + 2, coluna);
    Poe16(p + 4, largura);
    Poe16(p + 6, 15);      // default cell XF
    Poe16(p + 8, 0x0002);  // width set on purpose
    Poe16(p + 10, 0);
}

void Indice(Bytes& b, uint32_t primeiraLinha, uint32_t linhaAposUltima, uint32_t posLarguraPadrao, size_t blocos) {
    uint8_t* p = AbrirRegistro(b, rec::kIndex, 16 + 4 * blocos);
    Poe32(p, 0);
    Poe32(p + 4, primeiraLinha);
    Poe32(p + 8, linhaAposUltima);
    Poe32(p + 12, posLarguraPadrao);
    std::memset(p + 16, 0, 4 * blocos);
}

void DbCell(Bytes& b, uint32_t distanciaPrimeiraLinha, const std::vector<uint16_t>& distancias) {
    uint8_t* p = AbrirRegistro(b, rec::kDbCell, 4 + 2 * distancias.size());
    Poe32(p, distanciaPrimeiraLinha);
    for (size_t i = 0; i < distancias.size(); ++i) Poe16(p + 4 + 2 * i, distancias[i]);
}

}  // namespace revorar::xls
