#pragma once
// Reading a secret (a password) from a file, as OpenSSH and libpq treat key
// and password files: the file must be a regular file owned by the user the
// program runs as, with no access for the group or others. On Windows: owned
// by the user (or the administrators), and no entry of its access list lets
// in anyone but the user, the system and the administrators.
#include <optional>
#include <string>

namespace revorar {

// The first line of `caminho`, without its line ending ("\n" or "\r\n").
// Throws Erro whose text is the reason alone, in Portuguese ("o arquivo não
// existe", "pode ser lido pelo grupo ou por outros usuários ..."); the
// caller names the file. The text never holds any of the file's content.
std::string LerPrimeiraLinhaSecreta(const std::string& caminho);

// A password file named by an environment variable, or else systemd's
// credential of that name (LoadCredential=, in CREDENTIALS_DIRECTORY),
// checked and read as above.
struct ArquivoSenha {
    std::string caminho;
    std::string origem;  // the variable's name, or "credencial <nome> do systemd"
};
// Where the password comes from; nothing when neither names a file (a unit
// may load other credentials and not this one).
std::optional<ArquivoSenha> LocalizarArquivoSenha(const char* variavel, const char* credencial);

}  // namespace revorar
