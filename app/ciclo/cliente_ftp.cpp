#include "app/ciclo/cliente_ftp.h"

#include <curl/curl.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>

#include "platform/texto.h"

namespace revorar {
namespace {

CURL* Curl(void* h) { return static_cast<CURL*>(h); }

void IniciarCurl() {
    static std::once_flag feito;
    std::call_once(feito, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Percent-encodes every byte but letters, digits, '-', '_' and '~' ('/' and
// '.' included), so curl decodes the path back to the very text of the
// folder and the name: no dot-segment or separator in them means anything.
std::string Codificar(std::string_view s) {
    static const char* hex = "0123456789ABCDEF";
    std::string r;
    for (unsigned char c : s) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
            c == '~') {
            r += static_cast<char>(c);
        } else {
            r += '%';
            r += hex[c >> 4];
            r += hex[c & 15];
        }
    }
    return r;
}

size_t LerArquivo(char* destino, size_t tamanho, size_t n, void* arquivo) {
    const size_t lidos = std::fread(destino, tamanho, n, static_cast<FILE*>(arquivo));
    if (lidos == 0 && std::ferror(static_cast<FILE*>(arquivo))) return CURL_READFUNC_ABORT;
    return lidos;
}

struct FecharArquivo {
    void operator()(FILE* f) const { std::fclose(f); }
};

}  // namespace

ClienteFtp::ClienteFtp(TemposFtp tempos) : tempos_(tempos) {}

ClienteFtp::~ClienteFtp() { Desconectar(); }

void ClienteFtp::ValidarTexto(const std::string& texto, const std::string& campo) {
    if (TemCaractereControle(texto))
        throw ErroFtp(campo + " contém um caractere de controle e foi recusado. A planilha não foi enviada.");
}

size_t ClienteFtp::Cabecalho(char* dados, size_t tamanho, size_t n, void* eu) {
    // libcurl hands every reply line of the server to this callback.
    auto* cliente = static_cast<ClienteFtp*>(eu);
    std::string linha(dados, tamanho * n);
    while (!linha.empty() && (linha.back() == '\n' || linha.back() == '\r')) linha.pop_back();
    cliente->respostas_ += linha;
    cliente->respostas_ += '\n';
    return tamanho * n;
}

void ClienteFtp::Conectar(const std::string& pasta) {
    Desconectar();
    ValidarTexto(Usuario, "O usuário do FTP");
    ValidarTexto(Senha, "A senha do FTP");
    ValidarTexto(pasta, "A pasta do FTP");
    if (Porta < 1 || Porta > 65535) throw ErroFtp("Porta FTP inválida: " + std::to_string(Porta));
    IniciarCurl();
    curl_ = curl_easy_init();
    url_ = curl_url();
    if (!curl_ || !url_) throw ErroFtp("Não foi possível iniciar o cliente FTP");
    // The host goes through curl's own URL parts, which refuse anything
    // that is not a host name ('@', '/', blanks...).
    if (curl_url_set(url_, CURLUPART_SCHEME, "ftp", 0) != CURLUE_OK ||
        curl_url_set(url_, CURLUPART_HOST, Host.c_str(), 0) != CURLUE_OK)
        throw ErroFtp("Servidor FTP inválido: " + (TemCaractereControle(Host) ? std::string("(caractere de controle)") : Host));
    curl_url_set(url_, CURLUPART_PORT, std::to_string(Porta).c_str(), 0);
    pasta_ = pasta;

    CURL* c = Curl(curl_);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, erro_);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(c, CURLOPT_PROXY, "");  // no proxy, whatever the environment says
    curl_easy_setopt(c, CURLOPT_NETRC, static_cast<long>(CURL_NETRC_IGNORED));
    curl_easy_setopt(c, CURLOPT_IPRESOLVE, static_cast<long>(CURL_IPRESOLVE_V4));
    curl_easy_setopt(c, CURLOPT_USERNAME, Usuario.c_str());
    curl_easy_setopt(c, CURLOPT_PASSWORD, Senha.c_str());
    // Active mode: the server connects to us, and PORT (IPv4) is asked for.
    curl_easy_setopt(c, CURLOPT_FTPPORT, "-");
    curl_easy_setopt(c, CURLOPT_FTP_USE_EPRT, 0L);
    // One CWD with the folder as written, then every command in that folder.
    curl_easy_setopt(c, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_SINGLECWD));
    curl_easy_setopt(c, CURLOPT_PATH_AS_IS, 1L);
    curl_easy_setopt(c, CURLOPT_TRANSFERTEXT, 0L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, tempos_.conexaoMs);
    curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, tempos_.respostaS);
    curl_easy_setopt(c, CURLOPT_ACCEPTTIMEOUT_MS, tempos_.aceiteMs);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, tempos_.velocidadeMinima);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, tempos_.tempoVelocidadeS);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, &ClienteFtp::Cabecalho);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, this);

    // Login (USER, PASS) and CWD to the folder, without a transfer.
    Preparar("");
    curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
    Executar("Falha ao conectar ao servidor FTP " + Host + ":" + std::to_string(Porta));
}

void ClienteFtp::Preparar(const std::string& nomeArquivo) {
    if (!curl_) throw ErroFtp("O cliente FTP não está conectado");
    CURL* c = Curl(curl_);
    const std::string caminho = "/" + Codificar(pasta_) + "/" + Codificar(nomeArquivo);
    if (curl_url_set(url_, CURLUPART_PATH, caminho.c_str(), 0) != CURLUE_OK)
        throw ErroFtp("Caminho FTP inválido");
    curl_easy_setopt(c, CURLOPT_CURLU, url_);
    curl_easy_setopt(c, CURLOPT_UPLOAD, 0L);
    curl_easy_setopt(c, CURLOPT_NOBODY, 0L);
    curl_easy_setopt(c, CURLOPT_QUOTE, nullptr);
    if (comandos_) {
        curl_slist_free_all(comandos_);
        comandos_ = nullptr;
    }
    respostas_.clear();
    erro_[0] = '\0';
}

void ClienteFtp::Executar(const std::string& acao) {
    const CURLcode r = curl_easy_perform(Curl(curl_));
    if (r == CURLE_OK) return;
    // curl keeps the first error text of a request. In active mode libcurl
    // 7.88 leaves a harmless "inet_ntop() failed" there when it accepts the
    // data connection; that text says nothing about the failure.
    const bool textoValido = erro_[0] && !std::strstr(erro_, "inet_ntop() failed");
    std::string mensagem = acao + ": " + (textoValido ? std::string(erro_) : std::string(curl_easy_strerror(r)));
    // The server's own words, when its last reply was a refusal.
    std::string ultima = respostas_;
    if (!ultima.empty()) ultima.pop_back();
    ultima = ultima.substr(ultima.find_last_of('\n') + 1);
    if (!ultima.empty() && (ultima[0] == '4' || ultima[0] == '5')) mensagem += " (" + ultima + ")";
    throw ErroFtp(mensagem);
}

void ClienteFtp::Armazenar(const std::string& arquivoLocal, const std::string& nomeRemoto) {
    ValidarTexto(nomeRemoto, "O nome do arquivo");
    std::unique_ptr<FILE, FecharArquivo> arquivo(std::fopen(arquivoLocal.c_str(), "rb"));
    if (!arquivo) throw Erro("Não foi possível abrir o arquivo " + arquivoLocal + ": " + std::strerror(errno));
    std::fseek(arquivo.get(), 0, SEEK_END);
    const long tamanho = std::ftell(arquivo.get());
    std::fseek(arquivo.get(), 0, SEEK_SET);
    Preparar(nomeRemoto);
    CURL* c = Curl(curl_);
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_READFUNCTION, &LerArquivo);
    curl_easy_setopt(c, CURLOPT_READDATA, arquivo.get());
    curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(tamanho));
    Executar("Falha ao enviar o arquivo para o FTP");
    curl_easy_setopt(c, CURLOPT_READDATA, nullptr);
}

void ClienteFtp::Comando(const std::string& verbo, const std::string& nomeRemoto, const std::string& acao) {
    ValidarTexto(nomeRemoto, "O nome do arquivo");
    Preparar("");
    comandos_ = curl_slist_append(nullptr, (verbo + nomeRemoto).c_str());
    CURL* c = Curl(curl_);
    curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(c, CURLOPT_QUOTE, comandos_);
    Executar(acao);
}

int64_t ClienteFtp::Tamanho(const std::string& nomeRemoto) {
    // '*': a server that does not know SIZE is no failure, it just gives no size.
    Comando("*SIZE ", nomeRemoto, "Falha ao consultar o tamanho do arquivo no FTP");
    size_t inicio = 0;
    int64_t tamanho = -1;
    while (inicio < respostas_.size()) {
        const size_t fim = respostas_.find('\n', inicio);
        const std::string linha = respostas_.substr(inicio, fim - inicio);
        if (linha.starts_with("213 ")) {
            char* resto = nullptr;
            const long long v = std::strtoll(linha.c_str() + 4, &resto, 10);
            if (resto != linha.c_str() + 4 && v >= 0) tamanho = v;
        }
        inicio = fim + 1;
    }
    return tamanho;
}

void ClienteFtp::Apagar(const std::string& nomeRemoto) {
    Comando("DELE ", nomeRemoto, "Falha ao apagar o arquivo no FTP");
}

void ClienteFtp::Desconectar() {
    if (curl_) {
        curl_easy_cleanup(Curl(curl_));  // QUIT when the control connection is still good
        curl_ = nullptr;
    }
    if (url_) {
        curl_url_cleanup(url_);
        url_ = nullptr;
    }
    if (comandos_) {
        curl_slist_free_all(comandos_);
        comandos_ = nullptr;
    }
}

}  // namespace revorar
