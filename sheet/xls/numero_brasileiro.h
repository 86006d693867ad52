#pragma once
// A text that reads as a number in the Brazilian notation: optional sign,
// digits grouped by '.' in threes (or not grouped), ',' before the decimals.
// "1.234,5" -> 1234.5, "-3" -> -3, "12,5" -> 12.5; "1.5", "12a", "" are not.
#include <string_view>

namespace revorar::xls {

bool LerNumeroBrasileiro(std::string_view texto, double& valor);

}  // namespace revorar::xls
