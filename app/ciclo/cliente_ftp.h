#pragma once
// The FTP client of the main window (IdFTP1), over libcurl: IPv4, login,
// binary transfers, active-mode data connections (PORT), no proxy. Each
// operation is one FTP exchange on the one control connection that the
// object keeps until Desconectar (or its destruction) sends QUIT.
#include <cstdint>
#include <string>

#include "platform/erro.h"

struct Curl_URL;
struct curl_slist;

namespace revorar {

// A failure of the server or the network, with curl's text and the server's
// last error reply.
class ErroFtp : public Erro {
public:
    using Erro::Erro;
    const char* NomeClasse() const override { return "ErroFtp"; }
};

// An unattended monitor must never hang on a silent server.
struct TemposFtp {
    long conexaoMs = 30000;      // TCP connect
    long respostaS = 60;         // each reply of the server
    long aceiteMs = 30000;       // the server's data connection (active mode)
    long velocidadeMinima = 1;   // bytes per second, below which ...
    long tempoVelocidadeS = 60;  // ... for this long a transfer is cut off
};

class ClienteFtp {
public:
    explicit ClienteFtp(TemposFtp tempos = {});
    ~ClienteFtp();
    ClienteFtp(const ClienteFtp&) = delete;
    ClienteFtp& operator=(const ClienteFtp&) = delete;

    std::string Host;
    int Porta = 21;
    std::string Usuario;
    std::string Senha;  // handed to curl on its own, never in a URL or a message

    // Connects, logs in and changes to `pasta` (CWD with the text as given).
    void Conectar(const std::string& pasta);
    // Stores a local file under `nomeRemoto` in the folder, replacing it.
    void Armazenar(const std::string& arquivoLocal, const std::string& nomeRemoto);
    // SIZE of a remote file; -1 when the server answers with no size.
    int64_t Tamanho(const std::string& nomeRemoto);
    void Apagar(const std::string& nomeRemoto);
    // QUIT and close; nothing when not connected.
    void Desconectar();
    bool Conectado() const { return curl_ != nullptr; }

    // Refuses a text bound for an FTP command that would change the command
    // (CR, LF, NUL...). `campo` names the column in the message.
    static void ValidarTexto(const std::string& texto, const std::string& campo);

private:
    void Preparar(const std::string& nomeArquivo);
    // Runs the prepared request; a failure throws ErroFtp starting with `acao`.
    void Executar(const std::string& acao);
    // One command on the server, in the folder, about a remote file (no transfer).
    void Comando(const std::string& verbo, const std::string& nomeRemoto, const std::string& acao);
    static size_t Cabecalho(char* dados, size_t tamanho, size_t n, void* eu);

    TemposFtp tempos_;
    void* curl_ = nullptr;  // CURL
    Curl_URL* url_ = nullptr;
    curl_slist* comandos_ = nullptr;  // the quoted command of a request
    std::string pasta_;
    std::string respostas_;  // replies of the current request, one per line
    char erro_[256] = {};
};

}  // namespace revorar
