/*
 * Gives curl the identity check that fits the protocol and words the note when that check refuses
 * the server. ConferirIdentidade must run on the handle before the connection is made. For SFTP,
 * curl then calls ConferirChave during the handshake, which records what it saw in the caller's
 * ChaveDoServidor, and TextoChaveRecusada builds its note from that record. For TLS, the verify
 * result curl reports goes to TextoCertificadoRecusado instead.
 */
#include "entrega/identidade_servidor.h"

#include <openssl/evp.h>
#include <openssl/x509_vfy.h>

#include <filesystem>

#include "platform/ajustes.h"
#include "platform/arquivos.h"
#include "platform/pasta_pessoal.h"
#include "platform/programa.h"
#include "platform/sessao_curl.h"

namespace revorar {
namespace {

// The name serves the note only. ECDSA has no curve in it because curl's key type does not tell
// which one it is.
const char* NomeTipoChave(curl_khtype tipo) {
    switch (tipo) {
        case CURLKHTYPE_RSA1: return "rsa1";
        case CURLKHTYPE_RSA: return "ssh-rsa";
        case CURLKHTYPE_DSS: return "ssh-dss";
        case CURLKHTYPE_ECDSA: return "ecdsa";
        case CURLKHTYPE_ED25519: return "ssh-ed25519";
        default: return "desconhecido";
    }
}

// Every result but a match is rejected, so a host missing from the file is refused just like one
// whose key changed; `mudou` keeps the two apart for the note.
int ConferirChave(CURL*, const curl_khkey*, const curl_khkey* encontrada, curl_khmatch resultado, void* dados) {
    auto* chave = static_cast<ChaveDoServidor*>(dados);
    // Set before the result is looked at, so that a refused key has its time too.
    chave->conferidaEm = std::chrono::steady_clock::now();
    if (resultado == CURLKHMATCH_OK) return CURLKHSTAT_FINE;
    chave->recusada = true;
    chave->mudou = resultado == CURLKHMATCH_MISMATCH;
    if (encontrada && encontrada->key) {
        chave->tipo = NomeTipoChave(encontrada->keytype);
        // curl hands the server's key as its raw blob (len > 0).
        if (encontrada->len > 0)
            chave->impressao =
                ImpressaoDigitalSha256(reinterpret_cast<const unsigned char*>(encontrada->key), encontrada->len);
    }
    return CURLKHSTAT_REJECT;
}

}  // namespace

std::string ArquivoAutoridadesFtp() { return TextoAjuste("REVORAR_FTP_CA"); }

std::string ArquivoHostsConhecidos() {
    const std::string definido = TextoAjuste("REVORAR_SSH_KNOWN_HOSTS");
    if (!definido.empty()) return definido;
    // OpenSSH's own place: ~/.ssh/known_hosts, %USERPROFILE%\.ssh\known_hosts on Windows.
    return PastaPessoal() + kSeparador + ".ssh" + kSeparador + "known_hosts";
}

void ConferirIdentidade(CURL* c, ProtocoloFtp protocolo, ChaveDoServidor* chave) {
    if (UsaTls(protocolo)) {
        const std::string autoridades = ArquivoAutoridadesFtp();
        // With no file configured the handle keeps the trust it came with.
        if (!autoridades.empty()) {
            // This file alone, not the system's store beside it.
            curl_easy_setopt(c, CURLOPT_CAINFO, autoridades.c_str());
            UsarLojaDoSistema(c, false);
        }
    } else if (protocolo == ProtocoloFtp::Sftp) {
        // curl copies this string, so the temporary may die here.
        curl_easy_setopt(c, CURLOPT_SSH_KNOWNHOSTS, ArquivoHostsConhecidos().c_str());
        curl_easy_setopt(c, CURLOPT_SSH_KEYFUNCTION, &ConferirChave);
        // curl keeps this pointer as it is: `chave` must outlive the connection made with the
        // handle.
        curl_easy_setopt(c, CURLOPT_SSH_KEYDATA, chave);
    }
}

std::string TextoCertificadoRecusado(const std::string& servidor, const std::string& host, long resultado) {
    std::string motivo;
    switch (resultado) {
        // OpenSSL accepted the chain, and curl's own check of the name
        // failed: curl left its initial "unspecified" result in place.
        case X509_V_OK:
        case X509_V_ERR_UNSPECIFIED:
        case X509_V_ERR_HOSTNAME_MISMATCH:
        case X509_V_ERR_IP_ADDRESS_MISMATCH: motivo = "ele não é do nome " + host; break;
        case X509_V_ERR_CERT_HAS_EXPIRED:
        case X509_V_ERR_CERT_NOT_YET_VALID: motivo = "ele está fora do prazo de validade"; break;
        // A self-signed certificate ends here, for example.
        default: {
            const std::string autoridades = ArquivoAutoridadesFtp();
            motivo = "ele não foi emitido por uma autoridade confiável (" +
                     (autoridades.empty() ? std::string("as do sistema") : "as de REVORAR_FTP_CA, " + autoridades) +
                     ")";
        }
    }
    return "O certificado do " + servidor + " foi recusado: " + motivo + ".";
}

std::string TextoChaveRecusada(const std::string& servidor, const ChaveDoServidor& chave) {
    const std::string arquivo = ArquivoHostsConhecidos();
    std::error_code ec;
    // The overload taking `ec` does not throw, so building the note cannot fail on an unreadable
    // path.
    const std::string onde = arquivo + (std::filesystem::exists(CaminhoNativo(arquivo), ec) ? "" : ", que não existe");
    std::string texto = chave.mudou ? "A chave do " + servidor + " mudou: não é a que está em " + onde + "."
                                    : "A chave do " + servidor + " não é conhecida: ela não está em " + onde + ".";
    if (!chave.impressao.empty())
        texto += " Chave recebida: " + chave.tipo + " " + chave.impressao +
                 "; confira-a com o administrador do servidor antes de acrescentá-la ao arquivo.";
    return texto;
}

std::string ImpressaoDigitalSha256(const unsigned char* dados, size_t tamanho) {
    unsigned char resumo[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    // An empty result makes the note leave out the received key.
    if (EVP_Digest(dados, tamanho, resumo, &n, EVP_sha256(), nullptr) != 1) return {};
    // Base64 needs 4 characters for 3 bytes, plus a closing NUL: the 32 bytes of SHA-256 give 44
    // characters, 43 once the single "=" is dropped.
    unsigned char base64[2 * EVP_MAX_MD_SIZE];
    const int m = EVP_EncodeBlock(base64, resumo, static_cast<int>(n));
    std::string r(reinterpret_cast<const char*>(base64), static_cast<size_t>(m));
    while (!r.empty() && r.back() == '=') r.pop_back();
    return "SHA256:" + r;
}

}  // namespace revorar
