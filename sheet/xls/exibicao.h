#pragma once
// How a number looks under a number format (file notation), close enough to
// size columns: digits, separators, signs and sections, currency symbols,
// percent, exponents, literal texts, dates in the file's 1900 calendar.
#include <string>
#include <string_view>

namespace revorar::xls {

// The text as wide as the cell shows it ('_x' blanks come back as x).
std::string TextoExibido(double valor, std::string_view formato);

// Whether a date format shows texts of different widths for different
// dates (one-letter fields, month and day names, AM/PM, elapsed time). The
// width of every other format grows with the magnitude of the value alone.
bool LarguraVariaComAData(std::string_view formato);

}  // namespace revorar::xls
