#pragma once
// Where a finished workbook goes, as a report's row names it. The server
// text's scheme picks the channel that delivers it (entrega.h).
#include <string>

namespace revorar {

struct Destino {
    std::string servidor;  // DS_SERVIDOR_FTP as written: a host, or a scheme and a host
    int porta = 21;
    std::string usuario;
    std::string senha;  // handed to the channel only: never logged, never in a note
    std::string pasta;
    std::string nomeRemoto;  // the file's name on the server
};

}  // namespace revorar
