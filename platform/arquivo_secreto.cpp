/*
 * Picks where a password file is: the path in the named setting wins, with no check that it
 * exists, and otherwise the credential in systemd's folder is used if present.
 */
#include "platform/arquivo_secreto.h"

#include <cstdlib>
#include <filesystem>

#include "platform/ajustes.h"
#include "platform/arquivos.h"

namespace revorar {

std::optional<ArquivoSenha> LocalizarArquivoSenha(const char* variavel, const char* credencial) {
    if (std::string nome = TextoAjuste(variavel); !nome.empty()) return ArquivoSenha{std::move(nome), variavel};
    const std::string pasta = TextoAjuste("CREDENTIALS_DIRECTORY");
    if (pasta.empty()) return std::nullopt;
    std::string caminho = pasta + "/" + credencial;
    std::error_code erro;
    // With `erro` passed, a failed lookup counts as absent instead of throwing.
    if (!std::filesystem::exists(CaminhoNativo(caminho), erro)) return std::nullopt;
    return ArquivoSenha{std::move(caminho), std::string("credencial ") + credencial + " do systemd"};
}

}  // namespace revorar
