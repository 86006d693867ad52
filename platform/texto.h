#pragma once
// Small text helpers shared by every folder. Texts are UTF-8 throughout.
#include <cstdint>
#include <string>
#include <string_view>

namespace revorar {

bool EhUtf8Valido(std::string_view s);
// Windows-1252 bytes to UTF-8 (the ERP's ini files and NONE columns).
std::string Win1252ParaUtf8(std::string_view s);
// Keeps valid UTF-8 as it is; anything else is read as Windows-1252.
std::string ComoUtf8(std::string_view s);

// Removes blanks and control characters (<= U+0020) at both ends, as the
// ERP's Trim does.
std::string Aparar(std::string_view s);
// Only blanks (U+0020) at both ends.
std::string AparaBrancos(std::string_view s);

std::string Maiusculas(std::string_view s);                   // ASCII letters only
bool IguaisSemCaixa(std::string_view a, std::string_view b);  // ASCII case-insensitive

std::string Substituir(std::string_view s, std::string_view de, std::string_view para);

// Number of characters (code points) of a UTF-8 text.
size_t ContarCaracteres(std::string_view s);
// The first n characters of a UTF-8 text.
std::string_view PrimeirosCaracteres(std::string_view s, size_t n);

// A SQL string literal: single quotes around, embedded quotes doubled.
std::string LiteralSql(std::string_view s);

// Holds a character below U+0020 (CR, LF, NUL, ...).
bool TemCaractereControle(std::string_view s);

// A library's or a server's own words (curl's, Firebird's, the system's),
// kept as they came after the monitor's own Portuguese, always in one
// form: " (detalhe: ...)"; nothing when there are none.
std::string Detalhe(std::string_view palavras);
// The system's words for an errno value, in that form.
std::string DetalheSistema(int erro);

// "1 falha", "2 falhas": a count and its noun in the number it takes.
std::string Quantidade(int64_t n, std::string_view singular, std::string_view plural);

}  // namespace revorar
