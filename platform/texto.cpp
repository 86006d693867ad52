/*
 * Decides whether bytes are UTF-8 and converts the others from Windows-1252, so that ComoUtf8
 * yields valid UTF-8 for whatever it is given. The trimming, case and counting helpers then work
 * byte by byte: they act on ASCII bytes or on the 10xxxxxx pattern of continuation bytes, which
 * leaves multi-byte characters whole. Nothing is kept between calls. Results are new strings,
 * except the view from PrimeirosCaracteres, which lives only as long as its argument's text.
 */
#include "platform/texto.h"

#include <cstring>

namespace revorar {

bool EhUtf8Valido(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        // n counts the continuation bytes still to come, not the length of the whole sequence.
        size_t n;
        uint32_t cp;
        if (c < 0x80) {
            ++i;
            continue;
        }
        if ((c & 0xE0) == 0xC0) {
            n = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            n = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            n = 3;
            cp = c & 0x07;
        } else return false;
        for (size_t k = 1; k <= n; ++k) {
            if (i + k >= s.size()) return false;
            const auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Refuses overlong forms, surrogates and values past U+10FFFF, whose bit pattern alone
        // looks right: C0 80 gives n = 1 and cp = 0, below 0x80, so it is not valid.
        if ((n == 1 && cp < 0x80) || (n == 2 && cp < 0x800) || (n == 3 && cp < 0x10000) || cp > 0x10FFFF ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += n + 1;
    }
    return true;
}

namespace {
// 0x80..0x9F of Windows-1252; 0 marks the five unassigned bytes, kept as C1 controls.
constexpr uint16_t kAlto[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                                0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Writes at most three bytes, enough for its caller, whose largest value is 0x2122. The euro sign
// 0x20AC becomes E2 82 AC.
void AnexarUtf8(std::string& r, uint32_t cp) {
    if (cp < 0x80) r += static_cast<char>(cp);
    else if (cp < 0x800) {
        r += static_cast<char>(0xC0 | (cp >> 6));
        r += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        r += static_cast<char>(0xE0 | (cp >> 12));
        r += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        r += static_cast<char>(0x80 | (cp & 0x3F));
    }
}
}  // namespace

std::string Win1252ParaUtf8(std::string_view s) {
    std::string r;
    r.reserve(s.size() + s.size() / 4);
    for (char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        uint32_t cp = c;
        // From 0xA0 up the byte is already its code point (0xE7 is U+00E7); only 0x80 to 0x9F need
        // the table.
        if (c >= 0x80 && c < 0xA0 && kAlto[c - 0x80] != 0) cp = kAlto[c - 0x80];
        AnexarUtf8(r, cp);
    }
    return r;
}

// Windows-1252 bytes that happen to form valid UTF-8 stay as they are: C3 A9 is kept as one
// accented letter, not read as two characters.
std::string ComoUtf8(std::string_view s) { return EhUtf8Valido(s) ? std::string(s) : Win1252ParaUtf8(s); }

// The unsigned casts matter: where char is signed, bytes from 0x80 up would compare as negative
// and accented letters at the ends would be trimmed.
std::string Aparar(std::string_view s) {
    size_t a = 0, b = s.size();
    while (a < b && static_cast<unsigned char>(s[a]) <= 0x20) ++a;
    while (b > a && static_cast<unsigned char>(s[b - 1]) <= 0x20) --b;
    return std::string(s.substr(a, b - a));
}

std::string AparaBrancos(std::string_view s) {
    size_t a = 0, b = s.size();
    while (a < b && s[a] == ' ') ++a;
    while (b > a && s[b - 1] == ' ') --b;
    return std::string(s.substr(a, b - a));
}

std::string Maiusculas(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return r;
}

bool IguaisSemCaixa(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
        if (x != y) return false;
    }
    return true;
}

std::string Substituir(std::string_view s, std::string_view de, std::string_view para) {
    // An empty pattern is found at every position and would never move the search on.
    if (de.empty()) return std::string(s);
    std::string r;
    size_t i = 0;
    // The search resumes after the match in s, so inserted text is not searched again; LiteralSql
    // needs this to double quotes without end.
    for (size_t p; (p = s.find(de, i)) != std::string_view::npos; i = p + de.size()) {
        r.append(s.substr(i, p - i));
        r.append(para);
    }
    r.append(s.substr(i));
    return r;
}

size_t ContarCaracteres(std::string_view s) {
    size_t n = 0;
    for (char c : s)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

std::string_view PrimeirosCaracteres(std::string_view s, size_t n) {
    size_t i = 0;
    for (size_t k = 0; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            // Stops at the first byte of character n + 1, so the continuation bytes of the last
            // one kept are included: two characters of "ação" are three bytes.
            if (k == n) break;
            ++k;
        }
    }
    return s.substr(0, i);
}

std::string LiteralSql(std::string_view s) { return "'" + Substituir(s, "'", "''") + "'"; }

bool TemCaractereControle(std::string_view s) {
    for (char c : s)
        if (static_cast<unsigned char>(c) < 0x20) return true;
    return false;
}

std::string Detalhe(std::string_view palavras) {
    if (palavras.empty()) return "";
    return " (detalhe: " + std::string(palavras) + ")";
}

std::string DetalheSistema(int erro) { return Detalhe(std::strerror(erro)); }

std::string Quantidade(int64_t n, std::string_view singular, std::string_view plural) {
    // Zero takes the plural.
    return std::to_string(n) + " " + std::string(n == 1 || n == -1 ? singular : plural);
}

}  // namespace revorar
