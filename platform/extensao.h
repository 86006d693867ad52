#pragma once
// File name extensions. The ERP derives names from its program's by
// replacing or cutting ".exe"; programs here carry no ".exe", so the
// derived names replace or cut the extension when there is one, and append
// otherwise.
#include <string>
#include <string_view>

namespace revorar {

// The extension with its dot (".ini"), or empty. A leading dot (".perfil")
// starts a hidden name, not an extension.
std::string_view ExtensaoDe(std::string_view nome);
// The name with its extension replaced by `nova` (a dot and the text), or
// with `nova` appended when it has none.
std::string TrocarExtensao(std::string_view nome, std::string_view nova);
// The name without its extension.
std::string SemExtensao(std::string_view nome);

}  // namespace revorar
