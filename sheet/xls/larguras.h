#pragma once
// Column widths for auto-fit. Widths are measured in the units a column
// width uses: the width of the digit '0' of the default font (Arial 10).
#include <cstdint>

namespace revorar::xls {

// Width of one character (a UTF-16 code unit) in digit widths, plain or bold.
double LarguraCaractere(uint16_t c, bool negrito);

// The COLINFO width (1/256 of a digit width) of a column whose widest text
// measures `digitos`: the text with the room readers need around it, at
// most 255 characters (the format's limit).
uint16_t LarguraColuna(double digitos);

}  // namespace revorar::xls
