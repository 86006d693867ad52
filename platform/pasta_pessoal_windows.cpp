/*
 * Takes the home folder from the user's profile variable.
 */
#include "platform/pasta_pessoal.h"
#include "platform/sistema_windows.h"

namespace revorar {

std::string PastaPessoal() { return win::Variavel(L"USERPROFILE"); }

}  // namespace revorar
