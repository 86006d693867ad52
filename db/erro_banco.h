#pragma once
// A failure reported by Firebird, with its own message text and status codes.
#include <cstdint>
#include <vector>

#include "platform/erro.h"

namespace revorar {

class ErroBanco : public Erro {
public:
    // `doMotor`: the message is the engine's own, in its words (English).
    ErroBanco(const std::string& mensagem, std::vector<intptr_t> codigos, bool doMotor = false)
        : Erro(mensagem), codigos_(std::move(codigos)), doMotor_(doMotor) {}
    const char* NomeClasse() const override { return "ErroBanco"; }
    // The gds codes of the status vector, first one first (0 when none).
    intptr_t Codigo() const { return codigos_.empty() ? 0 : codigos_.front(); }
    bool Contem(intptr_t codigo) const;
    const std::vector<intptr_t>& Codigos() const { return codigos_; }
    bool DoMotor() const { return doMotor_; }

private:
    std::vector<intptr_t> codigos_;
    bool doMotor_ = false;
};

// What a note or a log line says of a failure: the error's text, or, for
// the engine's own words, what they mean in Portuguese followed by them
// as they came ("... (detalhe: lock conflict on no wait transaction ...)").
std::string TextoDoErro(const std::exception& e);

}  // namespace revorar
