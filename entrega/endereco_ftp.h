#pragma once
// What DS_SERVIDOR_FTP names: a plain host is FTP as it always was; a
// scheme before the host asks for FTP over TLS or for SFTP. The same
// column serves every protocol, so stored reports keep working.
#include <optional>
#include <string>
#include <string_view>

namespace revorar {

enum class ProtocoloFtp {
    Ftp,              // plain host: FTP, active mode
    FtpTlsExplicito,  // ftpes://host: AUTH TLS before the login, passive mode
    FtpTlsImplicito,  // ftps://host: TLS from the first byte, passive mode
    Sftp,             // sftp://host: SSH file transfer
};

struct EnderecoFtp {
    ProtocoloFtp protocolo = ProtocoloFtp::Ftp;
    std::string host;   // the text after the scheme, checked later by curl's URL parser
    std::string texto;  // DS_SERVIDOR_FTP as written, for the notes
};

// The protocol and host of a DS_SERVIDOR_FTP text (scheme matched without
// case, one trailing '/' allowed). Nothing for a scheme this client does not
// speak ("http://...").
std::optional<EnderecoFtp> LerEnderecoFtp(std::string_view texto);
// The refusal of a server text that names no host; a control character is
// not echoed.
std::string NotaServidorInvalido(const std::string& servidor);

// "FTP", "FTPS" or "SFTP", as the notes name the server.
const char* NomeProtocolo(ProtocoloFtp p);
// The scheme of the URL handed to curl.
const char* EsquemaCurl(ProtocoloFtp p);
bool UsaTls(ProtocoloFtp p);

// Percent-encodes every byte but letters, digits, '-', '_' and '~' ('/' and
// '.' included), so curl decodes a URL path back to the very text of a
// folder or a name: no dot-segment or separator in them means anything.
std::string CodificarParaUrl(std::string_view s);

}  // namespace revorar
