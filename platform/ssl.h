#pragma once
// Owners of the OpenSSL objects the program makes: each is freed by its one
// owner, with the function OpenSSL names for it. Owners move, never copy.
#include <openssl/bio.h>
#include <openssl/crypto.h>
#include <openssl/pem.h>
// cms.h declares its PEM readers only when pem.h came first.
#include <openssl/cms.h>
#include <openssl/x509.h>

#include <memory>

namespace revorar::ssl {

struct LiberaBio {
    void operator()(BIO* p) const { BIO_free(p); }
};
struct LiberaCms {
    void operator()(CMS_ContentInfo* p) const { CMS_ContentInfo_free(p); }
};
struct LiberaLoja {
    void operator()(X509_STORE* p) const { X509_STORE_free(p); }
};
// The stack alone: its certificates belong to the structure they came from
// (CMS_get0_signers).
struct LiberaPilhaX509 {
    void operator()(STACK_OF(X509) * p) const { sk_X509_free(p); }
};
// Bytes OpenSSL allocated for us (ASN1_STRING_to_UTF8 and the like).
struct LiberaMemoria {
    void operator()(unsigned char* p) const { OPENSSL_free(p); }
};

using Bio = std::unique_ptr<BIO, LiberaBio>;
using Cms = std::unique_ptr<CMS_ContentInfo, LiberaCms>;
using LojaX509 = std::unique_ptr<X509_STORE, LiberaLoja>;
using PilhaX509 = std::unique_ptr<STACK_OF(X509), LiberaPilhaX509>;
using Memoria = std::unique_ptr<unsigned char, LiberaMemoria>;

}  // namespace revorar::ssl
