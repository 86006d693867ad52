#pragma once
// The name a workbook travels under before it is renamed over the report's
// file, on a server or in a folder: hidden (a leading dot), not matched by
// a reader's "*.xls", and different for every delivery, so two monitors
// sending the same report never meet.
#include <string>

namespace revorar {

// "." + name + "." + 16 hex digits + ".part".
std::string NomeTemporario(const std::string& nome);

}  // namespace revorar
