#pragma once
// A failure reported by Firebird, with its own message text and status codes.
#include <cstdint>
#include <vector>

#include "platform/erro.h"

namespace revorar {

class ErroBanco : public Erro {
public:
    ErroBanco(const std::string& mensagem, std::vector<intptr_t> codigos)
        : Erro(mensagem), codigos_(std::move(codigos)) {}
    const char* NomeClasse() const override { return "ErroBanco"; }
    // The gds codes of the status vector, first one first (0 when none).
    intptr_t Codigo() const { return codigos_.empty() ? 0 : codigos_.front(); }
    bool Contem(intptr_t codigo) const;
    const std::vector<intptr_t>& Codigos() const { return codigos_; }

private:
    std::vector<intptr_t> codigos_;
};

}  // namespace revorar
