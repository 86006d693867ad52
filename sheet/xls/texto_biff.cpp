/*
 * Turns program text into the character bytes and counts that BIFF8 records hold. CodificarTexto
 * copies ASCII directly, otherwise tries UTF-8, and falls back to Windows-1252 when decoding
 * fails. TextoUnicode and TextoUnicodeCurto put the count and width flag in front of its result.
 */
#include "sheet/xls/texto_biff.h"

#include "platform/texto.h"

namespace revorar::xls {
namespace {

// Decodes one UTF-8 sequence at s[i]; returns false when it is not valid.
bool ProximoCodigo(std::string_view s, size_t& i, uint32_t& cp) {
    const auto b = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
    const uint8_t c = b(i);
    int n;
    if (c < 0x80) {
        cp = c;
        ++i;
        return true;
    }
    // n is the number of continuation bytes. C0 and C1 are left out because they could only start
    // overlong forms, so the later range check needs no two-byte case. Example: C3 A9 gives 3,
    // then (3 << 6) | 0x29 = U+00E9.
    if (c >= 0xC2 && c <= 0xDF) {
        n = 1;
        cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 2;
        cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 3;
        cp = c & 0x07;
    } else return false;
    if (i + static_cast<size_t>(n) >= s.size()) return false;  // cut short
    for (int k = 1; k <= n; ++k) {
        const uint8_t d = b(i + static_cast<size_t>(k));
        if ((d & 0xC0) != 0x80) return false;
        cp = (cp << 6) | (d & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
    if ((n == 2 && cp < 0x800) || (n == 3 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
        return false;
    i += static_cast<size_t>(n) + 1;
    return true;
}

bool Codificar(std::string_view s, std::string& bytes, TextoCodificado& r) {
    // First pass: validity, width and length.
    uint32_t maior = 0, unidades = 0;
    for (size_t i = 0; i < s.size();) {
        uint32_t cp;
        if (!ProximoCodigo(s, i, cp)) return false;
        if (cp > maior) maior = cp;
        unidades += cp > 0xFFFF ? 2 : 1;
    }
    // Nothing is written to r or bytes until the whole text has proved valid, so after a false
    // return the caller can try again with the same objects.
    r.unidades = unidades;
    r.largo = maior > 0xFF;
    bytes.clear();
    bytes.reserve(r.largo ? unidades * 2 : unidades);
    for (size_t i = 0; i < s.size();) {
        uint32_t cp;
        // The result needs no check: the first pass accepted the same sequences.
        ProximoCodigo(s, i, cp);
        if (!r.largo) {
            bytes.push_back(static_cast<char>(cp));
        } else if (cp <= 0xFFFF) {
            bytes.push_back(static_cast<char>(cp & 0xFF));
            bytes.push_back(static_cast<char>(cp >> 8));
        } else {
            // Surrogate pair: U+1F600 gives v = 0xF600, units D83D and DE00, stored as 3D D8 00
            // DE.
            const uint32_t v = cp - 0x10000;
            const uint32_t alto = 0xD800 + (v >> 10), baixo = 0xDC00 + (v & 0x3FF);
            bytes.push_back(static_cast<char>(alto & 0xFF));
            bytes.push_back(static_cast<char>(alto >> 8));
            bytes.push_back(static_cast<char>(baixo & 0xFF));
            bytes.push_back(static_cast<char>(baixo >> 8));
        }
    }
    return true;
}

// With a one-byte count only the low 8 bits are kept, so such a text must have at most 255 units.
// "é" becomes 01 00 E9 with the short count and 01 00 00 E9 with the long one.
std::string ComContagem(std::string_view texto, int bytesDaContagem) {
    std::string corpo;
    const TextoCodificado t = CodificarTexto(texto, corpo);
    std::string r;
    r.push_back(static_cast<char>(t.unidades & 0xFF));
    if (bytesDaContagem == 2) r.push_back(static_cast<char>(t.unidades >> 8));
    r.push_back(t.largo ? 1 : 0);
    return r + corpo;
}

}  // namespace

// `texto` must not point into `bytes`, which is overwritten while `texto` is still being read.
TextoCodificado CodificarTexto(std::string_view texto, std::string& bytes) {
    TextoCodificado r;
    size_t i = 0;
    while (i < texto.size() && static_cast<uint8_t>(texto[i]) < 0x80) ++i;
    if (i == texto.size()) {  // plain ASCII: the bytes are the characters
        bytes.assign(texto);
        r.unidades = static_cast<uint32_t>(texto.size());
        return r;
    }
    if (Codificar(texto, bytes, r)) return r;
    Codificar(Win1252ParaUtf8(texto), bytes, r);
    return r;
}

std::string TextoUnicode(std::string_view texto) { return ComContagem(texto, 2); }
std::string TextoUnicodeCurto(std::string_view texto) { return ComContagem(texto, 1); }

}  // namespace revorar::xls
