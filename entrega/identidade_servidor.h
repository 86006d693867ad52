#pragma once
// Who the server is: the TLS certificate of an FTPS server is checked
// against the system's authorities (or REVORAR_FTP_CA), the host key of an
// SFTP server against a known-hosts file (REVORAR_SSH_KNOWN_HOSTS). There is
// no way around either check: a refused identity is a failed upload whose
// note tells the administrator what to look at.
#include <curl/curl.h>

#include <chrono>
#include <optional>
#include <string>

#include "entrega/endereco_ftp.h"

namespace revorar {

// The PEM file of REVORAR_FTP_CA; empty: the system's trust store.
std::string ArquivoAutoridadesFtp();
// REVORAR_SSH_KNOWN_HOSTS, else ~/.ssh/known_hosts.
std::string ArquivoHostsConhecidos();

// What the host-key callback saw, for the note of a refused key.
struct ChaveDoServidor {
    // When the key was looked at (a destination's check times it); none: not yet.
    std::optional<std::chrono::steady_clock::time_point> conferidaEm;
    bool recusada = false;
    bool mudou = false;     // the file holds another key for this host
    std::string tipo;       // "ssh-ed25519", ...
    std::string impressao;  // "SHA256:..." as ssh-keygen -l prints it
};

// Sets the checks on a handle of NovaSessaoCurl (which checks certificates
// already): the trust store for FTPS, the known-hosts file and `chave` as
// the callback's record for SFTP. Nothing for plain FTP.
void ConferirIdentidade(CURL* curl, ProtocoloFtp protocolo, ChaveDoServidor* chave);

// The note for a certificate that failed (curl's CURLINFO_SSL_VERIFYRESULT).
std::string TextoCertificadoRecusado(const std::string& servidor, const std::string& host, long resultado);
std::string TextoChaveRecusada(const std::string& servidor, const ChaveDoServidor& chave);

// OpenSSH's fingerprint of a raw host key blob: "SHA256:" + unpadded base64.
std::string ImpressaoDigitalSha256(const unsigned char* dados, size_t tamanho);

}  // namespace revorar
