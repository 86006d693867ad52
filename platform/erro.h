#pragma once
// Errors are exceptions carrying the text the user will read, plus the name
// of their class, which the connection message shows beside the text.
#include <stdexcept>
#include <string>

namespace revorar {

class Erro : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    virtual const char* NomeClasse() const { return "Erro"; }
};

// The class name of any exception, for messages that show it.
inline const char* NomeClasseDe(const std::exception& e) {
    if (auto* erro = dynamic_cast<const Erro*>(&e)) return erro->NomeClasse();
    return "Exception";
}

}  // namespace revorar
