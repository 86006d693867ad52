#include "sheet/xls/larguras.h"

#include <cmath>

namespace revorar::xls {
namespace {

// Advance widths of Arial, in 1/1000 em, for U+0020..U+007E (regular, bold).
constexpr uint16_t kNormal[95] = {
    278,  278, 355, 556, 556, 889, 667, 191, 333, 333, 389, 584, 278, 333, 278, 278,  //  !"#$%&'()*+,-./
    556,  556, 556, 556, 556, 556, 556, 556, 556, 556, 278, 278, 584, 584, 584, 556,  // 0-9:;<=>?
    1015, 667, 667, 722, 722, 667, 611, 778, 722, 278, 500, 667, 556, 833, 722, 778,  // @A-O
    667,  778, 722, 667, 611, 722, 667, 944, 667, 667, 611, 278, 278, 278, 469, 556,  // P-Z[\]^_
    333,  556, 556, 500, 556, 556, 278, 556, 556, 222, 222, 500, 222, 833, 556, 556,  // `a-o
    556,  556, 333, 500, 278, 556, 500, 722, 500, 500, 500, 334, 260, 334, 584};      // p-z{|}~
constexpr uint16_t kNegrito[95] = {278, 333, 474, 556, 556, 889, 722, 238, 333, 333, 389, 584, 278, 333, 278, 278,
                                   556, 556, 556, 556, 556, 556, 556, 556, 556, 556, 333, 333, 584, 584, 584, 611,
                                   975, 722, 722, 722, 722, 667, 611, 778, 722, 278, 556, 722, 611, 833, 722, 778,
                                   667, 778, 722, 667, 611, 722, 667, 944, 667, 667, 611, 333, 278, 333, 584, 556,
                                   333, 556, 611, 556, 611, 556, 333, 611, 611, 278, 278, 556, 278, 889, 611, 611,
                                   611, 611, 389, 556, 333, 611, 556, 778, 556, 556, 500, 389, 280, 389, 584};
constexpr double kDigito = 556.0;

// Accented Latin-1 letters as wide as their base letter.
char LetraBase(uint16_t c) {
    if (c >= 0xC0 && c <= 0xC5) return 'A';
    if (c == 0xC7) return 'C';
    if (c >= 0xC8 && c <= 0xCB) return 'E';
    if (c >= 0xCC && c <= 0xCF) return 'I';
    if (c == 0xD1) return 'N';
    if ((c >= 0xD2 && c <= 0xD6) || c == 0xD8) return 'O';
    if (c >= 0xD9 && c <= 0xDC) return 'U';
    if (c == 0xDD) return 'Y';
    if (c >= 0xE0 && c <= 0xE5) return 'a';
    if (c == 0xE7) return 'c';
    if (c >= 0xE8 && c <= 0xEB) return 'e';
    if (c >= 0xEC && c <= 0xEF) return 'i';
    if (c == 0xF1) return 'n';
    if ((c >= 0xF2 && c <= 0xF6) || c == 0xF8) return 'o';
    if (c >= 0xF9 && c <= 0xFC) return 'u';
    if (c == 0xFD || c == 0xFF) return 'y';
    return 0;
}

}  // namespace

double LarguraCaractere(uint16_t c, bool negrito) {
    const uint16_t* t = negrito ? kNegrito : kNormal;
    if (c < 0x20) return 0;
    if (c <= 0x7E) return t[c - 0x20] / kDigito;
    if (const char b = LetraBase(c)) return t[b - 0x20] / kDigito;
    if (c >= 0x2E80 && !(c >= 0xD800 && c <= 0xDFFF)) return 1000 / kDigito;  // CJK and wider
    if (c >= 0xDC00 && c <= 0xDFFF) return 0;  // second half of a pair: counted with the first
    return (negrito ? 611 : 556) / kDigito;
}

uint16_t LarguraColuna(double digitos) {
    // Readers draw a little wider than the font's advances: Excel rounds
    // each character to whole pixels (a digit to 7 of its 7.4, a comma or
    // blank up to 4 of 3.7) and keeps 5 pixels of padding; LibreOffice
    // needs about 0.75 digit more plus 1 % of the text. 5 % and one digit
    // cover both, so no number of the column turns into ###.
    const double caracteres = digitos * 1.05 + 1.0;
    const double unidades = std::ceil(caracteres * 256);
    return static_cast<uint16_t>(unidades > 255 * 256 ? 255 * 256 : unidades);
}

}  // namespace revorar::xls
