#pragma once
// Authenticity of a downloaded program: a detached CMS signature over the
// file's bytes (binary, no text canonicalisation), whose signer chains to a
// trust store and carries the expected subject common name.
#include <string>

namespace revorar {

// `descritor` is open on the file, which is read from its start (the
// check and the later use must see the same file, whatever happens to its
// name). `assinatura` is the CMS structure in DER or PEM. `arquivoConfianca`
// is a PEM file of trusted certificates; empty means the system's store.
// `signatario` is the expected common name; an empty one accepts nothing.
// A signer certificate that states its uses must include code signing.
// False, with the reason in `motivo`, on anything short of a full match.
bool VerificarAssinatura(int descritor, const std::string& assinatura, const std::string& arquivoConfianca,
                         const std::string& signatario, std::string* motivo = nullptr);

}  // namespace revorar
