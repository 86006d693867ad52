#pragma once
// Message boxes go through this interface so a test can see exactly what was
// shown, and so nothing blocks when nobody is there to press OK.
#include <string>

namespace revorar {

enum class Icone { Nenhum, Aviso, Erro, Informacao };

class Mensagens {
public:
    virtual ~Mensagens() = default;
    // Shows the box and returns once the user pressed OK.
    virtual void Mostrar(const std::string& texto, const std::string& titulo, Icone icone) = 0;
};

// Thrown by the operations whose message ends the program. It does not derive
// from std::exception, so the general error handling never swallows it; the
// program entry catches it and ends the process.
struct FimDoPrograma {
    // The updater was started to replace the program: an end, not a failure.
    bool entregueAoAtualizador = false;
};

// Caption of every box but the second-copy warning.
inline constexpr const char* kTituloAviso = "Aviso do Sistema";

// A start-up failure the program cannot go on from, raised below app/ (which
// has no user interface): app/ shows the box it carries and ends the
// program. Like FimDoPrograma it does not derive from std::exception, so no
// general handler on the way up swallows it.
struct ErroInicio {
    std::string texto;
    std::string titulo = kTituloAviso;
    Icone icone = Icone::Erro;
};

}  // namespace revorar
