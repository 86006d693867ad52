#pragma once
// An e-mail as it goes on the wire: headers, a quoted-printable text and,
// when there is one, a file attached in base64. Every header is one line
// of its own whatever a report's name or a server's message holds: a line
// break there would add headers.
#include <optional>
#include <string>
#include <vector>

#include "platform/data_hora.h"

namespace revorar {

struct Anexo {
    std::string nome;  // the file's name as the recipient sees it; accents allowed
    std::string tipo;  // "application/vnd.ms-excel"
    std::string conteudo;
};

struct Email {
    std::string de;                 // the sender's address
    std::vector<std::string> para;  // the recipients' addresses
    std::string assunto;
    std::string corpo;  // UTF-8, lines ending in '\n'
    std::optional<Anexo> anexo;
    DataHora data;  // local time of the Date header
};

std::string MontarMensagem(const Email& email);

}  // namespace revorar
