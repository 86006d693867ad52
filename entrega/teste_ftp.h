#pragma once
// The check of an FTP, FTPS or SFTP destination, publishing nothing: the
// connection, the server's identity (its certificate, or its host key),
// the login and the folder, each timed; then a small probe stored under a
// hidden temporary name, its size read back, renamed to another hidden
// name and removed, so the folder is left as it was and nothing a reader
// fetches (no "*.xls") ever appears there.
#include <string>

#include "entrega/cliente_ftp.h"
#include "entrega/entrega.h"

namespace revorar {

// `ftp` holds the server, port, user and password; it is disconnected on
// return. A failure of the connection's stages gives the note a delivery
// would get for it.
ResultadoTeste TestarFtp(ClienteFtp& ftp, const std::string& pasta, const AoPasso& passo);

}  // namespace revorar
