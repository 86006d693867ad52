#pragma once
// A second independent reader of every test workbook: Gnumeric's ssconvert
// opens it without a word on standard error and sees the values xlrd sees.
#include <string>

namespace revorar::teste {

// "" when Gnumeric agrees; otherwise what went wrong.
std::string ConferirComGnumeric(const std::string& caminho);

}  // namespace revorar::teste
