#pragma once
// Message boxes of the running program. Every box is also written to
// standard error as one line (caption, then text); without a display no box
// is shown at all, since nobody could press OK: the line is written and the
// program goes on as if OK had been pressed.
#include "platform/mensagens.h"

namespace revorar {

class MensagensQt : public Mensagens {
public:
    void Mostrar(const std::string& texto, const std::string& titulo, Icone icone) override;
    // True when boxes can be seen (a real display, not the offscreen platform).
    static bool HaTela();
};

}  // namespace revorar
