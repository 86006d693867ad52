/*
 * Provides the surroundings the update tests need, leaning on external programs where a real one
 * exists. Certificates and signatures come from the openssl command line, and the web server is a
 * Python script run as a child process that reports its port through a pipe. Autoridade keeps its
 * keys and certificates in one temporary folder under names chosen by the caller, which is how
 * Assinar later finds what Emitir made.
 */
#include "ambiente_atualizacao.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <stdexcept>
#include <thread>
#include <vector>

#include "processo.h"

namespace revorar::teste {
namespace {

// The script unpacks exactly four arguments, so unused ones are passed as empty strings, which
// Python treats as false. Binding to port 0 lets the system choose, and the number is flushed
// because output to a pipe is otherwise buffered while serve_forever runs. The swap for a ".p7s"
// request happens before the response is sent, so it is complete when the client receives the
// signature.
const char* kServidorPy = R"PY(
import http.server, os, ssl, sys

raiz, certificado, chave, troca = sys.argv[1:5]

class Tratador(http.server.SimpleHTTPRequestHandler):
    def __init__(self, *a, **k):
        super().__init__(*a, directory=raiz, **k)

    def do_GET(self):
        if troca and self.path.endswith('.p7s'):
            # Someone who can write to the update folder puts a program of
            # their own under the name of each download in it.
            for nome in os.listdir(troca):
                if nome.startswith('.~') or nome == 'oldvelmoraAtualizador.exe':
                    caminho = os.path.join(troca, nome)
                    os.rename(caminho, caminho + '.fora')
                    with open(caminho, 'w') as f:
                        f.write('#!/bin/sh\necho intruso\n')
                    os.chmod(caminho, 0o755)
        if self.path.startswith('/volta'):
            self.send_response(302)
            self.send_header('Location', self.path)
            self.send_header('Content-Length', '0')
            self.end_headers()
            return
        super().do_GET()

    def log_message(self, *a):
        pass

servidor = http.server.ThreadingHTTPServer(('127.0.0.1', 0), Tratador)
if certificado:
    ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    ctx.load_cert_chain(certificado, chave)
    servidor.socket = ctx.wrap_socket(servidor.socket, server_side=True)
print(servidor.server_address[1], flush=True)
servidor.serve_forever()
)PY";

// Inside single quotes the shell interprets nothing, so only the quote itself needs care: it
// closes the string, adds an escaped quote and reopens. d'or becomes 'd'\''or'.
std::string Aspas(const std::string& s) {
    std::string r = "'";
    for (char c : s) r += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return r + "'";
}

void Openssl(const std::string& argumentos) {
    const Saida s = Rodar("openssl " + argumentos);
    if (s.status != 0) throw std::runtime_error("openssl " + argumentos + ": " + s.texto);
}

// -nodes leaves the private key unencrypted, so openssl never stops to ask for a passphrase.
constexpr const char* kChaveNova = "-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";

}  // namespace

Variavel::Variavel(std::string nome, const std::optional<std::string>& valor) : nome_(std::move(nome)) {
    // The old value is copied before setenv can invalidate the pointer. An unset variable leaves
    // antigo_ empty, which differs from one set to an empty string, and the destructor restores
    // either state. Objects for the same name must therefore be destroyed in reverse order of
    // creation.
    if (const char* v = std::getenv(nome_.c_str())) antigo_ = v;
    if (valor) ::setenv(nome_.c_str(), valor->c_str(), 1);
    else ::unsetenv(nome_.c_str());
}

Variavel::~Variavel() {
    if (antigo_) ::setenv(nome_.c_str(), antigo_->c_str(), 1);
    else ::unsetenv(nome_.c_str());
}

void DefinirCarimbo(const std::string& arquivo, int ano, int mes, int dia, int hora, int minuto, int segundo,
                    long nanos) {
    std::tm t{};
    // tm counts years from 1900 and months from 0, so March 2016 is stored as 116 and 2. With
    // tm_isdst at -1, mktime works out whether daylight saving applies.
    t.tm_year = ano - 1900, t.tm_mon = mes - 1, t.tm_mday = dia;
    t.tm_hour = hora, t.tm_min = minuto, t.tm_sec = segundo, t.tm_isdst = -1;
    // utimensat takes the access time first and the modification time second; both get the same
    // stamp.
    const timespec tempos[2] = {{std::mktime(&t), nanos}, {std::mktime(&t), nanos}};
    if (::utimensat(AT_FDCWD, arquivo.c_str(), tempos, 0) != 0) throw std::runtime_error("utimensat " + arquivo);
}

// Only existence is tested, so a true result does not mean the writer has finished the contents.
bool EsperarArquivo(const std::string& arquivo, int segundos) {
    const auto fim = std::chrono::steady_clock::now() + std::chrono::seconds(segundos);
    struct stat st {};
    while (::stat(arquivo.c_str(), &st) != 0) {
        if (std::chrono::steady_clock::now() > fim) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

std::vector<std::string> Conteudo(const std::string& pasta) {
    std::vector<std::string> r;
    if (!std::filesystem::exists(pasta)) return r;
    for (const auto& e : std::filesystem::directory_iterator(pasta)) r.push_back(e.path().filename().string());
    std::sort(r.begin(), r.end());
    return r;
}

unsigned Modo(const std::string& arquivo) {
    struct stat st {};
    // The mask drops the file type and keeps the permission, setuid, setgid and sticky bits:
    // 0100755 becomes 0755.
    return ::stat(arquivo.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

Autoridade::Autoridade() {
    ca_ = pasta_ / "ca.pem";
    Openssl(std::string("req -x509 ") + kChaveNova + " -keyout " + Aspas(pasta_ / "ca.key") + " -out " + Aspas(ca_) +
            " -days 30 -subj '/CN=Autoridade de Teste' -addext basicConstraints=critical,CA:TRUE"
            " -addext keyUsage=critical,keyCertSign,cRLSign");
}

std::string Autoridade::Emitir(const std::string& nome, const std::string& sujeito, const std::string& extensoes,
                               bool proprio) {
    const std::string pem = pasta_ / (nome + ".pem");
    // Given -CA and -CAkey, the request is signed by the authority; without them, the new
    // certificate signs itself.
    std::string emissor = proprio ? "" : " -CA " + Aspas(ca_) + " -CAkey " + Aspas(pasta_ / "ca.key");
    Openssl(std::string("req -x509 ") + kChaveNova + " -keyout " + Aspas(pasta_ / (nome + ".key")) + " -out " +
            Aspas(pem) + " -days 30 -subj " + Aspas(sujeito) + emissor + " " + extensoes);
    return pem;
}

void Autoridade::Assinar(const std::string& arquivo, const std::string& nome, const std::string& saida) {
    // Emitir must have run with the same name first. -binary stops openssl from converting line
    // ends, so the signature covers the exact bytes.
    Openssl("cms -sign -binary -md sha256 -in " + Aspas(arquivo) + " -signer " + Aspas(pasta_ / (nome + ".pem")) +
            " -inkey " + Aspas(pasta_ / (nome + ".key")) + " -outform DER -out " + Aspas(saida));
}

ServidorHttp::ServidorHttp(const std::string& raiz, const std::string& certificado, const std::string& chave,
                           const std::string& troca)
    : tls_(!certificado.empty()) {
    static PastaTemporaria pastaScript;
    const std::string script = pastaScript / "servidor.py";
    EscreverArquivo(script, kServidorPy);
    std::vector<std::string> args = {REVORAR_PYTHON, script, raiz, certificado, chave, troca};
    std::vector<char*> argv;
    // These pointers reach into the strings of args, so args must stay unchanged until execv has
    // run.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    int canal[2];
    // With O_CLOEXEC both pipe ends close at exec, while the copy dup2 puts on descriptor 1 does
    // not carry the flag and survives as the script's output.
    if (::pipe2(canal, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    pid_ = ::fork();
    if (pid_ == 0) {
        ::dup2(canal[1], 1);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(canal[1]);
    FILE* f = ::fdopen(canal[0], "r");
    // The parent has already closed its own write end, so a child that dies without printing gives
    // end of file here instead of an endless wait.
    if (!f || std::fscanf(f, "%d", &porta_) != 1) {
        if (f) std::fclose(f);
        throw std::runtime_error("o servidor HTTP não iniciou");
    }
    std::fclose(f);
}

ServidorHttp::~ServidorHttp() {
    // Waiting after the signal reaps the child, so the server is gone when the destructor returns.
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
}

std::string ServidorHttp::Endereco() const {
    return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(porta_);
}

}  // namespace revorar::teste
