#pragma once
// The exchange of one upload, the same for FTP, FTPS and SFTP: connect,
// store, read back the size, delete a file of the wrong size, disconnect.
// After any other failure the server is left without a cut workbook under
// the report's name: when the store had begun, the file is checked and
// deleted if its size differs from the local one. The note says what the
// server was left with.
#include <cstdint>
#include <string>

#include "entrega/cliente_ftp.h"

namespace revorar {

struct ResultadoEnvio {
    bool certo = false;          // stored and of the local file's size
    int64_t tamanhoRemoto = -1;  // what the server reported (-1: no size); deleted when not certo
};

// `ftp` holds the server, port, user and password; `relatorio` names the
// report in the note of a server text no protocol matches. A failure other
// than a size mismatch throws ErroFtp; the connection is closed on return.
ResultadoEnvio EnviarArquivo(ClienteFtp& ftp, const std::string& relatorio, const std::string& pasta,
                             const std::string& local, const std::string& remoto, int64_t tamanhoLocal);

}  // namespace revorar
