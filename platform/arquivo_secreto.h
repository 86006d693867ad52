#pragma once
// Reading a secret (a password) from a file, as OpenSSH and libpq treat key
// and password files: the file must be a regular file owned by the user the
// program runs as, with no access for the group or others.
#include <string>

namespace revorar {

// The first line of `caminho`, without its line ending ("\n" or "\r\n").
// Throws Erro whose text is the reason alone, in Portuguese ("o arquivo não
// existe", "pode ser lido pelo grupo ou por outros usuários ..."); the
// caller names the file. The text never holds any of the file's content.
std::string LerPrimeiraLinhaSecreta(const std::string& caminho);

}  // namespace revorar
