#pragma once
// Where a finished workbook goes, as a report's row names it: the five
// columns named after FTP, which every channel reads in its own way
// (docs/protocols.md has the table). DS_SERVIDOR_FTP's scheme picks the
// channel (canais.h).
#include <cstdint>
#include <optional>
#include <string>

namespace revorar {

struct ColunasDestino {
    std::string servidor;          // DS_SERVIDOR_FTP as written: a host, or a scheme and what follows it
    std::optional<int64_t> porta;  // NO_PORTA_FTP; none when empty
    std::string usuario;           // DS_USUARIO_FTP
    std::string senha;             // DS_SENHA_FTP: handed to the channel only, never logged, never in a note
    std::string pasta;             // DS_PASTA_FTP

    bool operator==(const ColunasDestino&) const = default;
};

}  // namespace revorar
