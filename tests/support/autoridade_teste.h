#pragma once
// A certificate authority of a test, made with the openssl command in a
// folder of its own, and the server certificates it signs.
#include <string>

#include "pasta_temporaria.h"

namespace revorar::teste {

class AutoridadeTeste {
public:
    explicit AutoridadeTeste(const std::string& nome);
    // The authority's own certificate (PEM), for REVORAR_FTP_CA.
    std::string Certificado() const { return pasta_ / "autoridade.pem"; }

    struct Emitido {
        std::string certificado;
        std::string chave;
    };
    // A server certificate whose subjectAltName is `nomes` ("IP:127.0.0.1",
    // "DNS:servidor.exemplo", ...), valid for three days from now.
    Emitido Emitir(const std::string& arquivo, const std::string& nomes) const;

private:
    PastaTemporaria pasta_;
};

}  // namespace revorar::teste
