#pragma once
// The note of a failed FTP, FTPS or SFTP exchange, in words a user knows:
// what went wrong and with which server. curl's own text and the server's
// reply go to the log line only (ErroFtp::Detalhe).
#include <string>

namespace revorar {

enum class OperacaoFtp { Conexao, Envio, Tamanho, Exclusao, Renomeacao };

struct ContextoFalha {
    std::string servidor;  // "servidor FTP 127.0.0.1:21"
    std::string pasta;
    std::string nome;       // the remote file
    bool conectou = false;  // the TCP connection was made
};

// `codigo` is curl's CURLcode.
std::string TextoFalhaFtp(int codigo, OperacaoFtp operacao, const ContextoFalha& contexto);

// The first letter in capitals (the texts start with "servidor ...").
std::string Capitalizar(std::string texto);

}  // namespace revorar
