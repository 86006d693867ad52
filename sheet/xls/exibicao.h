#pragma once
// How a number looks under a number format (file notation), close enough to
// size columns: digits, separators, signs, literal texts, dates.
#include <string>
#include <string_view>

namespace revorar::xls {

std::string TextoExibido(double valor, std::string_view formato);

}  // namespace revorar::xls
