#pragma once
// The system's store of trusted certificates for OpenSSL's own checks (the
// downloaded updater's signature): OpenSSL's folder and file on POSIX,
// the Windows store of trusted roots there, which OpenSSL does not read by
// itself.
#include <openssl/x509_vfy.h>

namespace revorar {

// Adds the system's trusted certificates to `loja`; false when there is
// none to be had.
bool CarregarLojaDoSistema(X509_STORE* loja);

}  // namespace revorar
