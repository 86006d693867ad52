/*
 * Reads a server text into protocol and host, and gives what depends on the protocol: the name for
 * notes, curl's URL scheme and whether TLS applies. LerEnderecoFtp judges only the scheme, so an
 * empty or malformed host passes through it. CodificarParaUrl prepares path text for those URLs.
 */
#include "entrega/endereco_ftp.h"

#include "platform/texto.h"

namespace revorar {

std::optional<EnderecoFtp> LerEnderecoFtp(std::string_view texto) {
    const size_t separador = texto.find("://");
    if (separador == std::string_view::npos)
        return EnderecoFtp{ProtocoloFtp::Ftp, std::string(texto), std::string(texto)};
    const std::string_view esquema = texto.substr(0, separador);
    std::string_view host = texto.substr(separador + 3);
    if (host.ends_with('/')) host.remove_suffix(1);
    EnderecoFtp e{ProtocoloFtp::Ftp, std::string(host), std::string(texto)};
    if (IguaisSemCaixa(esquema, "ftpes")) e.protocolo = ProtocoloFtp::FtpTlsExplicito;
    else if (IguaisSemCaixa(esquema, "ftps")) e.protocolo = ProtocoloFtp::FtpTlsImplicito;
    else if (IguaisSemCaixa(esquema, "sftp")) e.protocolo = ProtocoloFtp::Sftp;
    else return std::nullopt;
    return e;
}

std::string NotaServidorInvalido(const std::string& servidor) {
    return "Servidor FTP inválido: '" +
           (TemCaractereControle(servidor) ? std::string("(caractere de controle)") : servidor) +
           "'. A planilha não foi enviada.";
}

const char* NomeProtocolo(ProtocoloFtp p) {
    switch (p) {
        case ProtocoloFtp::Ftp: return "FTP";
        case ProtocoloFtp::FtpTlsExplicito:
        case ProtocoloFtp::FtpTlsImplicito: return "FTPS";
        case ProtocoloFtp::Sftp: return "SFTP";
    }
    return "FTP";
}

const char* EsquemaCurl(ProtocoloFtp p) {
    switch (p) {
        case ProtocoloFtp::Ftp:
        // Explicit TLS starts as plain FTP and upgrades with AUTH TLS, so it shares the "ftp"
        // scheme. The URL alone cannot tell the two apart; UsaTls does.
        case ProtocoloFtp::FtpTlsExplicito: return "ftp";
        case ProtocoloFtp::FtpTlsImplicito: return "ftps";
        case ProtocoloFtp::Sftp: return "sftp";
    }
    return "ftp";
}

bool UsaTls(ProtocoloFtp p) { return p == ProtocoloFtp::FtpTlsExplicito || p == ProtocoloFtp::FtpTlsImplicito; }

std::string CodificarParaUrl(std::string_view s) {
    static const char* hex = "0123456789ABCDEF";
    std::string r;
    for (const char letra : s) {
        // Where char is signed, a byte from 0x80 up would be negative and c >> 4 would index
        // before hex. As unsigned, 0xC3 gives 12 and 3, hence "%C3".
        const auto c = static_cast<unsigned char>(letra);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
            c == '~') {
            r += static_cast<char>(c);
        } else {
            r += '%';
            r += hex[c >> 4];
            r += hex[c & 15];
        }
    }
    return r;
}

}  // namespace revorar
