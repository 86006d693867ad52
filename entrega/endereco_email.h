#pragma once
// E-mail addresses as the e-mail channel takes them: plain local@domain
// (no display name, no quoted local part, no address literal), so that
// nothing an ERP user writes can reach SMTP's commands or a header as
// anything but one address.
#include <string>
#include <string_view>
#include <vector>

namespace revorar {

inline constexpr const char* kEsquemaEmail = "mailto:";

// local@domain: the local part of RFC 5322's atext and inner dots, the
// domain of letters, digits and inner hyphens in dotted labels.
bool EnderecoEmailValido(std::string_view endereco);

// The addresses of a DS_SERVIDOR_FTP text after "mailto:", separated by
// commas, blanks around them dropped, empty ones and repeats left out; not
// checked (EnderecoEmailValido).
std::vector<std::string> LerDestinatarios(std::string_view texto);

}  // namespace revorar
