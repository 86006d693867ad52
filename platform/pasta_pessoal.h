#pragma once
// The user's home folder: $HOME, or the password database's entry where it
// is unset (a service started without one); on Windows %USERPROFILE%.
// Empty when neither says.
#include <string>

namespace revorar {

std::string PastaPessoal();

}  // namespace revorar
