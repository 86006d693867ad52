#include "platform/arquivo_secreto.h"

#include <cstdlib>
#include <filesystem>

#include "platform/arquivos.h"

namespace revorar {

std::optional<ArquivoSenha> LocalizarArquivoSenha(const char* variavel, const char* credencial) {
    if (const char* nome = std::getenv(variavel); nome && *nome) return ArquivoSenha{nome, variavel};
    const char* pasta = std::getenv("CREDENTIALS_DIRECTORY");
    if (!pasta || !*pasta) return std::nullopt;
    std::string caminho = std::string(pasta) + "/" + credencial;
    std::error_code erro;
    if (!std::filesystem::exists(CaminhoNativo(caminho), erro)) return std::nullopt;
    return ArquivoSenha{std::move(caminho), std::string("credencial ") + credencial + " do systemd"};
}

}  // namespace revorar
