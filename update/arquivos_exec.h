#pragma once
// The launcher file the ERP's installer leaves beside the program, and what
// it asks for: a desktop shortcut, the update folder seeded with the
// programs of the master folder.
#include <string>

#include "update/ambiente.h"

namespace revorar {

// Consumes the launcher file "Exec-<program>.ini" beside the program (desktop
// shortcut, update folder seeded from the master folder for the ERP's main
// programs) and deletes the launcher copy.
void TratarArquivosExec(const AmbienteAtualizacao& ambiente);
void CriarAtalhoAreaTrabalho(const AmbienteAtualizacao& ambiente);
// The user's desktop folder followed by the separator.
std::string PastaAreaTrabalho();
void CopiarExecutaveisPastaMestre(const AmbienteAtualizacao& ambiente);

}  // namespace revorar
