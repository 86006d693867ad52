#include <openssl/x509.h>

#include "platform/loja_confianca.h"
#include "platform/sistema_windows.h"
// After windows.h, which it needs.
#include <wincrypt.h>

namespace revorar {

bool CarregarLojaDoSistema(X509_STORE* loja) {
    // The trusted roots of the machine and of the user, as Windows' own checks see them.
    const HCERTSTORE raizes = ::CertOpenSystemStoreW(0, L"ROOT");
    if (!raizes) return false;
    int carregados = 0;
    for (PCCERT_CONTEXT c = ::CertEnumCertificatesInStore(raizes, nullptr); c;
         c = ::CertEnumCertificatesInStore(raizes, c)) {
        const unsigned char* der = c->pbCertEncoded;
        X509* cert = d2i_X509(nullptr, &der, static_cast<long>(c->cbCertEncoded));
        if (!cert) continue;
        // A certificate in the store twice is no failure.
        if (X509_STORE_add_cert(loja, cert) == 1) ++carregados;
        X509_free(cert);
    }
    ::CertCloseStore(raizes, 0);
    return carregados > 0;
}

}  // namespace revorar
