/*
 * Checks a detached CMS signature against an open file with OpenSSL. VerificarAssinatura parses
 * the structure, loads the trusted certificates, verifies content and chain together, and only
 * then looks at the signers' names and declared uses. Each failure leaves through Falha, which
 * builds the reason and empties OpenSSL's error queue.
 */
#include "platform/assinatura.h"

#include <openssl/err.h>
#include <openssl/x509v3.h>
#include <unistd.h>

#include "platform/loja_confianca.h"
#include "platform/ssl.h"
#include "platform/texto.h"

namespace revorar {
namespace {

// Adds OpenSSL's most recent error, if there is one, to the text. It always returns false, so
// callers can return its result directly.
bool Falha(std::string* motivo, std::string texto) {
    const unsigned long e = ERR_peek_last_error();
    if (e != 0) {
        char buf[256];
        ERR_error_string_n(e, buf, sizeof buf);
        texto += Detalhe(buf);
    }
    ERR_clear_error();
    if (motivo) *motivo = std::move(texto);
    return false;
}

ssl::Cms LerCms(const std::string& assinatura) {
    ssl::Bio bio(BIO_new_mem_buf(assinatura.data(), static_cast<int>(assinatura.size())));
    if (!bio) return nullptr;
    // PEM is told by its opening dashes at position 0; other content is parsed as DER. Null means
    // it could not be parsed.
    if (assinatura.rfind("-----BEGIN", 0) == 0) return ssl::Cms(PEM_read_bio_CMS(bio.get(), nullptr, nullptr, nullptr));
    return ssl::Cms(d2i_CMS_bio(bio.get(), nullptr));
}

// The subject's common name as UTF-8; nothing when it has none or several.
bool NomeComum(X509* cert, std::string& nome) {
    X509_NAME* sujeito = X509_get_subject_name(cert);
    const int i = X509_NAME_get_index_by_NID(sujeito, NID_commonName, -1);
    // The second search starts after entry `i`, so finding another common name there makes the
    // subject ambiguous and it is refused.
    if (i < 0 || X509_NAME_get_index_by_NID(sujeito, NID_commonName, i) >= 0) return false;
    unsigned char* utf8 = nullptr;
    const int n = ASN1_STRING_to_UTF8(&utf8, X509_NAME_ENTRY_get_data(X509_NAME_get_entry(sujeito, i)));
    // ASN1_STRING_to_UTF8 allocates the text, so it gets an owner before the error check can
    // return.
    const ssl::Memoria texto(utf8);
    if (n < 0) return false;
    nome.assign(reinterpret_cast<const char*>(texto.get()), static_cast<size_t>(n));
    return true;
}

bool ServeParaCodigo(X509* cert) {
    const uint32_t usos = X509_get_extended_key_usage(cert);
    // UINT32_MAX is OpenSSL's answer for a certificate without the extended key usage extension,
    // which restricts nothing.
    return usos == UINT32_MAX || (usos & XKU_CODE_SIGN) != 0 || (usos & XKU_ANYEKU) != 0;
}

}  // namespace

bool VerificarAssinatura(int descritor, const std::string& assinatura, const std::string& arquivoConfianca,
                         const std::string& signatario, std::string* motivo) {
    // Errors left by earlier OpenSSL work on this thread would otherwise end up in the reason
    // given here.
    ERR_clear_error();
    if (signatario.empty()) return Falha(motivo, "nenhum signatário esperado foi configurado");

    const ssl::Cms cms = LerCms(assinatura);
    if (!cms) return Falha(motivo, "a assinatura não é uma estrutura CMS");
    if (OBJ_obj2nid(CMS_get0_type(cms.get())) != NID_pkcs7_signed)
        return Falha(motivo, "a assinatura não é do tipo signed-data");

    const ssl::LojaX509 loja(X509_STORE_new());
    if (!loja) return Falha(motivo, "sem memória para a lista de confiança");
    const bool carregada = arquivoConfianca.empty() ? CarregarLojaDoSistema(loja.get())
                                                    : X509_STORE_load_file(loja.get(), arquivoConfianca.c_str()) == 1;
    if (!carregada) return Falha(motivo, "a lista de confiança não pôde ser lida");
    // The chain is checked for any purpose here; the signer's own declared
    // uses are checked below for code signing.
    X509_STORE_set_purpose(loja.get(), X509_PURPOSE_ANY);

    // The offset may be anywhere, so it goes back to the start. BIO_NOCLOSE leaves the descriptor
    // open for the caller.
    const ssl::Bio conteudo(::lseek(descritor, 0, SEEK_SET) == 0 ? BIO_new_fd(descritor, BIO_NOCLOSE) : nullptr);
    if (!conteudo) return Falha(motivo, "o arquivo baixado não pôde ser lido");

    if (CMS_verify(cms.get(), nullptr, loja.get(), conteudo.get(), nullptr, CMS_BINARY) != 1)
        return Falha(motivo, "a assinatura não confere com o arquivo ou com a lista de confiança");

    // The signers are known only after CMS_verify has succeeded, and the certificates still belong
    // to `cms`.
    const ssl::PilhaX509 signers(CMS_get0_signers(cms.get()));
    if (!signers || sk_X509_num(signers.get()) == 0) return Falha(motivo, "a assinatura não traz signatário");
    std::string achado;
    bool semUsoDeCodigo = false;
    for (int i = 0; i < sk_X509_num(signers.get()); ++i) {
        X509* cert = sk_X509_value(signers.get(), i);
        std::string nome;
        if (!NomeComum(cert, nome)) continue;
        // One signer with both the expected name and a fitting use is enough; others are only
        // remembered for the message.
        if (nome != signatario) {
            achado = nome;
        } else if (ServeParaCodigo(cert)) {
            return true;
        } else {
            semUsoDeCodigo = true;
        }
    }
    // A signer with the right name but the wrong use is the closer match, so it is reported ahead
    // of a foreign name.
    if (semUsoDeCodigo) return Falha(motivo, "o certificado do signatário não serve para assinar programas");
    return Falha(motivo, "o signatário \"" + achado + "\" não é o esperado");
}

}  // namespace revorar
