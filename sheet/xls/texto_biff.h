#pragma once
// Texts as BIFF8 stores them: a count of UTF-16 code units, then either one
// byte per character (all characters below U+0100, "compressed") or UTF-16LE.
#include <cstdint>
#include <string>
#include <string_view>

namespace revorar::xls {

struct TextoCodificado {
    uint32_t unidades = 0;  // UTF-16 code units: the count that BIFF8 limits
    bool largo = false;     // UTF-16LE; otherwise one byte per character
};

// UTF-8 in (text that is not valid UTF-8 is read as Windows-1252, as the
// rest of the program does); the character bytes are put in `bytes`.
TextoCodificado CodificarTexto(std::string_view texto, std::string& bytes);

// An XLUnicodeString (2-byte count) or ShortXLUnicodeString (1-byte count):
// count, flags, characters.
std::string TextoUnicode(std::string_view texto);
std::string TextoUnicodeCurto(std::string_view texto);

}  // namespace revorar::xls
