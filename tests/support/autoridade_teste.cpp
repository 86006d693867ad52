/*
 * Drives the openssl command to build a small certificate chain in a temporary folder. The
 * constructor makes the self-signed root, and Emitir then signs server certificates with that
 * root's key, so the files last only as long as the object. A command that fails throws with its
 * output.
 */
#include "autoridade_teste.h"

#include <stdexcept>

#include "processo.h"

namespace revorar::teste {
namespace {

void Executar(const std::string& comando) {
    const Saida s = Rodar(comando);
    if (s.status != 0) throw std::runtime_error(comando + ": " + s.texto);
}

}  // namespace

AutoridadeTeste::AutoridadeTeste(const std::string& nome) {
    Executar("openssl req -x509 -newkey rsa:2048 -nodes -days 3 -subj '/CN=" + nome + "' -keyout '" +
             (pasta_ / "autoridade.key") + "' -out '" + Certificado() +
             "' -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign");
}

AutoridadeTeste::Emitido AutoridadeTeste::Emitir(const std::string& arquivo, const std::string& nomes) const {
    const Emitido e{pasta_ / (arquivo + ".pem"), pasta_ / (arquivo + ".key")};
    const std::string pedido = pasta_ / (arquivo + ".csr");
    const std::string extensoes = pasta_ / (arquivo + ".ext");
    // The names go in through the extension file at signing time, because the request made below
    // carries only the subject.
    EscreverArquivo(extensoes, "subjectAltName=" + nomes + "\nextendedKeyUsage=serverAuth\n");
    Executar("openssl req -newkey rsa:2048 -nodes -subj '/CN=servidor de teste' -keyout '" + e.chave + "' -out '" +
             pedido + "'");
    // Needs both the request above and the root's files from the constructor.
    Executar("openssl x509 -req -in '" + pedido + "' -CA '" + Certificado() + "' -CAkey '" +
             (pasta_ / "autoridade.key") + "' -CAcreateserial -days 3 -out '" + e.certificado + "' -extfile '" +
             extensoes + "'");
    return e;
}

}  // namespace revorar::teste
