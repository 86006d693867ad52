#pragma once
// An environment variable's value as UTF-8: on Windows read as UTF-16, so
// a folder or a password with accents comes through whole whatever the
// system's code page.
#include <optional>
#include <string>

namespace revorar {

// Nothing when the variable is not set; an empty text when it is set empty.
std::optional<std::string> VariavelAmbiente(const std::string& nome);

}  // namespace revorar
