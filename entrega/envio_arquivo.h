#pragma once
// The exchange of one upload, the same for FTP, FTPS and SFTP: connect,
// store the workbook under a temporary name in the report's folder, read
// its size back there, rename it over the report's name, disconnect. A
// reader of the folder sees the previous workbook until the rename and the
// new one after it, never a cut one; a failed pass removes only the
// temporary file. A server that refuses to rename over an existing file
// gets the old one renamed aside first, then deleted once the new one has
// its name (or renamed back when it could not take it); one that cannot
// rename at all gets the workbook stored under the report's name directly.
// The note says what the server was left with.
#include <cstdint>
#include <string>

#include "entrega/cliente_ftp.h"
#include "entrega/nome_temporario.h"

namespace revorar {

struct ResultadoEnvio {
    bool certo = false;          // published, of the local file's size
    int64_t tamanhoRemoto = -1;  // what the server reported (-1: no size)
    // When not certo: what the server holds now. When certo: how the
    // workbook got there, when not by the plain rename. For the log line.
    std::string situacao;
    // A note for the user although the upload is good (the server could not
    // rename, so the workbook was stored under its name directly).
    std::string aviso;
};

// What a failure before the store leaves on the server, as the notes say it.
inline constexpr const char* kMsgNadaGravado = "A planilha não foi enviada e nada foi gravado no servidor.";

// Where the previous workbook steps aside while a server that never renames
// over a file gets the new one: the temporary name ending in ".anterior".
std::string NomeAnterior(const std::string& temporario);

// `ftp` holds the server, port, user and password. A failure other than a
// size mismatch throws ErroFtp; the connection is closed on return.
ResultadoEnvio EnviarArquivo(ClienteFtp& ftp, const std::string& pasta, const std::string& local,
                             const std::string& remoto, int64_t tamanhoLocal);

}  // namespace revorar
