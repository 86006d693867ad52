#pragma once
// What the update tests share: environment settings restored after each
// test, file date stamps, a test certificate authority made with the openssl
// command line, and a small HTTP(S) server on 127.0.0.1.
#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "pasta_temporaria.h"

namespace revorar::teste {

// Sets (or, with nothing, removes) an environment variable for the life of
// the object.
class Variavel {
public:
    Variavel(std::string nome, const std::optional<std::string>& valor);
    ~Variavel();
    Variavel(const Variavel&) = delete;
    Variavel& operator=(const Variavel&) = delete;

private:
    std::string nome_;
    std::optional<std::string> antigo_;
};

// Sets a file's modification time to a local date-time plus nanoseconds.
void DefinirCarimbo(const std::string& arquivo, int ano, int mes, int dia, int hora, int minuto, int segundo,
                    long nanos = 0);

// Waits up to `segundos` for a file to appear.
bool EsperarArquivo(const std::string& arquivo, int segundos = 10);

// Names in a folder, sorted (none when it is missing).
std::vector<std::string> Conteudo(const std::string& pasta);

// Mode bits of a file (0 when missing).
unsigned Modo(const std::string& arquivo);

// A certificate authority for one test process and the certificates it
// issues, made with the openssl command line.
class Autoridade {
public:
    Autoridade();
    const std::string& Confianca() const { return ca_; }  // PEM of the CA
    // Issues a certificate and key "<nome>.pem"/"<nome>.key" in the folder;
    // `extensoes` are -addext arguments; `proprio` makes it self-signed.
    std::string Emitir(const std::string& nome, const std::string& sujeito, const std::string& extensoes,
                       bool proprio = false);
    // Signs `arquivo` (detached, binary, DER) with certificate `nome` into `saida`.
    void Assinar(const std::string& arquivo, const std::string& nome, const std::string& saida);
    const PastaTemporaria& Pasta() const { return pasta_; }

private:
    PastaTemporaria pasta_;
    std::string ca_;
};

// Python's http.server on 127.0.0.1 serving a folder; with a certificate it
// speaks HTTPS. Paths under /volta redirect to themselves forever. With a
// folder `troca`, every request for a signature (".p7s") first moves each
// download in that folder aside and puts a program of its own in its name.
class ServidorHttp {
public:
    explicit ServidorHttp(const std::string& raiz, const std::string& certificado = "", const std::string& chave = "",
                          const std::string& troca = "");
    ~ServidorHttp();
    ServidorHttp(const ServidorHttp&) = delete;
    ServidorHttp& operator=(const ServidorHttp&) = delete;
    std::string Endereco() const;  // "http://127.0.0.1:port"

private:
    pid_t pid_ = -1;
    int porta_ = 0;
    bool tls_ = false;
};

}  // namespace revorar::teste
