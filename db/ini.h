#pragma once
// Reader of the ERP's Windows-format ini files: sections and keys compared
// without case, CRLF or LF line ends, UTF-8 or Windows-1252 text. A missing
// file, section or key reads as empty. A value is kept exactly as written
// after the '=' (only the line end is removed), blanks included.
#include <string>
#include <vector>

namespace revorar {

class ArquivoIni {
public:
    explicit ArquivoIni(const std::string& caminho);
    std::string Ler(const std::string& secao, const std::string& chave) const;
    // False when the file could not be opened (missing or unreadable).
    bool Lido() const { return lido_; }

private:
    bool lido_ = false;
    struct Entrada {
        std::string secao, chave, valor;
    };
    std::vector<Entrada> entradas_;
};

}  // namespace revorar
