/*
 * Registers OpenSSL's default certificate file and folder as lookups of the store.
 */
#include "platform/loja_confianca.h"

namespace revorar {

bool CarregarLojaDoSistema(X509_STORE* loja) { return X509_STORE_set_default_paths(loja) == 1; }

}  // namespace revorar
