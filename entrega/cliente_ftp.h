#pragma once
// The FTP client of the main window (IdFTP1), over libcurl. DS_SERVIDOR_FTP
// chooses the protocol (endereco_ftp.h, read by the caller): a plain host is FTP in active mode
// over IPv4, binary transfers, no proxy; ftpes:// and ftps:// are FTP over
// TLS in passive mode; sftp:// is SSH file transfer. Each operation is one
// exchange on the connection the object keeps until Desconectar (or its
// destruction); SIZE, DELE and the rename always run in the report's folder,
// even when the server dropped the connection and curl made a new one.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "entrega/endereco_ftp.h"
#include "entrega/falhas_ftp.h"
#include "entrega/identidade_servidor.h"
#include "entrega/tempos_ftp.h"
#include "platform/erro.h"
#include "platform/sessao_curl.h"

namespace revorar {

// A failure of the server or the network. The text says in Portuguese what
// failed and with which server; the detail (curl's text, the server's
// reply) is for the log line.
class ErroFtp : public Erro {
public:
    explicit ErroFtp(const std::string& texto, std::string detalhe = {}, bool interrompido = false,
                     bool silencio = false)
        : Erro(texto), detalhe_(std::move(detalhe)), interrompido_(interrompido), silencio_(silencio) {}
    const char* NomeClasse() const override { return "ErroFtp"; }
    const std::string& Detalhe() const { return detalhe_; }
    // Abandoned because Interromper asked for it.
    bool Interrompido() const { return interrompido_; }
    // The server stopped answering: its connection was dropped, and nothing
    // more is worth asking of it in this upload.
    bool Silencio() const { return silencio_; }

private:
    std::string detalhe_;
    bool interrompido_ = false;
    bool silencio_ = false;
};

class ClienteFtp {
public:
    explicit ClienteFtp(TemposFtp tempos = {});
    ~ClienteFtp();
    ClienteFtp(const ClienteFtp&) = delete;
    ClienteFtp& operator=(const ClienteFtp&) = delete;

    EnderecoFtp Endereco;  // DS_SERVIDOR_FTP as LerEnderecoFtp read it
    int Porta = 21;
    std::string Usuario;
    std::string Senha;  // handed to curl on its own, never in a URL or a message
    // Asked about once a second during every wait and transfer; true
    // abandons it with an ErroFtp whose Interrompido() is true.
    std::function<bool()> Interromper;

    // Connects, checks the server's identity, logs in and changes to `pasta`
    // (CWD with the text as given; for SFTP, the folder under the login
    // folder, or the absolute path when it starts with '/').
    void Conectar(const std::string& pasta);
    // Stores a local file under `nomeRemoto` in the folder, replacing it.
    void Armazenar(const std::string& arquivoLocal, const std::string& nomeRemoto);
    // Size of a remote file; -1 when the server gives no size.
    int64_t Tamanho(const std::string& nomeRemoto);
    // A delete repeated on a new connection after the first one's reply was
    // lost, and refused (FTP: 550), counts as done when the server, asked
    // again, no longer holds the file.
    void Apagar(const std::string& nomeRemoto);

    enum class Renomeacao {
        Feita,
        Recusada,         // the server refused it (UltimoCodigo(), Detalhe() say how)
        NaoImplementada,  // FTP: RNFR or RNTO answered 500, 502 or 504
    };
    // Renames `de` to `para` in the folder, over a file of that name where
    // the server allows it (FTP: RNFR, RNTO; SFTP: rename). A rename
    // repeated after a lost reply, and refused, counts as done when the
    // server, asked again, no longer holds `de`. A failure of the network
    // or the server throws ErroFtp.
    Renomeacao Renomear(const std::string& de, const std::string& para);
    // QUIT, waiting for its reply no longer than for any other, and close;
    // a connection dropped after a silence or while stopping just closes.
    // Nothing when not connected.
    void Desconectar();
    bool Conectado() const { return curl_ != nullptr; }
    // The protocol of the last Conectar.
    ProtocoloFtp Protocolo() const { return endereco_.protocolo; }

    // What the server may hold under a name, as far as it tells (FTP: SIZE
    // in binary mode, where 550 means there is none; SFTP: stat).
    enum class Existencia { Existe, NaoExiste, Incerta };
    struct ArquivoRemoto {
        Existencia existencia = Existencia::Incerta;
        int64_t tamanho = -1;  // when it exists
        int resposta = 0;      // FTP: the reply code to SIZE
    };
    ArquivoRemoto Consultar(const std::string& nomeRemoto);

    // Since the last Armazenar began: the server may have changed the file
    // under the name (it accepted the store, or it cannot be told).
    bool ArquivoAlterado() const { return alterado_; }
    // FTP: the code of the server's last reply in the last request (0: none).
    int UltimoCodigo() const;
    // curl's text of the last request's failure and the server's refusal,
    // for the log line.
    std::string Detalhe(int codigo) const;
    // "servidor FTP host:porta" (FTPS, SFTP), for the notes.
    std::string Servidor() const;

    // How far the last Conectar got, from its start: the TCP connection,
    // the TLS handshake with the certificate checked (FTPS) or the host key
    // checked (SFTP), the login, the folder. A stage it did not reach has
    // none, so a destination's check tells which one failed and times the others.
    struct Marcos {
        using Tempo = std::optional<std::chrono::microseconds>;
        Tempo tcp, seguranca, login, pasta;
    };
    const Marcos& MarcosDaConexao() const { return marcos_; }
    // Called while Conectar runs, on its thread, as soon as a stage is
    // reached, so a check shows each one as it comes.
    std::function<void()> AoMarco;

    // The notes of a failed operation on `temporario` name `publicado`
    // instead: the user knows the report's file, not the name it travels under.
    void NomearNasNotas(const std::string& temporario, const std::string& publicado) {
        temporario_ = temporario;
        publicado_ = publicado;
    }

    // Refuses a text bound for an FTP command that would change the command
    // (CR, LF, NUL...). `campo` names the column in the message.
    static void ValidarTexto(const std::string& texto, const std::string& campo);

private:
    enum class Alvo { Pasta, Arquivo };
    void Preparar(Alvo alvo, const std::string& nomeArquivo = {});
    // Runs the prepared request; the result is curl's code.
    int Executar();
    // Conectar's stages from curl's timers and the host key's check.
    // The stages curl's clocks show so far (during the request, and at its
    // end when `fim`), telling AoMarco when one more was reached.
    void AnotarMarcos(bool fim, bool certo = false);
    // Turns a failed request into the ErroFtp of `operacao`.
    [[noreturn]] void Falhar(int codigo, OperacaoFtp operacao, const std::string& nome);
    // A command in the folder (FTP: after curl's own CWD, on whatever
    // connection; SFTP: with the full path). Tries once more on a new
    // connection when the old one turned out to be dead.
    int ComandoNaPasta(const std::vector<std::string>& comandos);
    bool NovaConexao() const;
    // Drops the connection curl keeps without a word: a server that stopped
    // answering would hold the QUIT of the release for curl's own limit.
    void Descartar();
    // The bounded QUIT of Desconectar.
    void Despedir();
    // After a failed request that went out twice: whether `nomeRemoto` is
    // gone (FTP: the last reply was 550).
    bool SumiuDepoisDeRepetir(const std::string& nomeRemoto);
    std::string CaminhoSftp(const std::string& nome) const;
    static size_t Cabecalho(char* dados, size_t tamanho, size_t n, void* eu);
    static int Depurar(CURL*, curl_infotype tipo, char* dados, size_t tamanho, void* eu);
    static int Progresso(void* eu, curl_off_t, curl_off_t, curl_off_t, curl_off_t);

    TemposFtp tempos_;
    EnderecoFtp endereco_;
    char erro_[CURL_ERROR_SIZE] = {};
    // The handle uses the URL and the list until it is cleaned up: it is
    // declared after them, so it goes first.
    UrlCurl url_;
    ListaCurl comandos_;  // the quoted commands of a request
    SessaoCurl curl_;
    std::string pasta_;
    std::string temporario_, publicado_;  // NomearNasNotas
    std::string respostas_;               // replies of the current request, one per line
    Marcos marcos_;
    Marcos avisados_;                                                     // the stages AoMarco was told of
    std::optional<std::chrono::steady_clock::time_point> inicioConexao_;  // while Conectar runs
    std::vector<std::string> verbos_;  // FTP: the commands curl sent in the current request, verbs only
    ChaveDoServidor chave_;
    bool binario_ = false;  // TYPE I is in force on the control connection
    bool alterado_ = false;
    bool armazenou_ = false;  // a store went out on this connection
    // The last request went out twice: the first one's reply may have been
    // lost after the server had done the work.
    bool repetido_ = false;
    bool interrompido_ = false;
    bool parado_ = false;           // neither a reply nor a byte for LimiteParado
    long segundosParado_ = 0;       // that limit, for the log line
    bool descartada_ = false;       // the connection was dropped (Descartar)
    bool todosEnviados_ = false;    // the last store handed its last byte over
    curl_off_t tamanhoEnvio_ = -1;  // the store's size, while it runs
    // curl's own reply limit, far behind ours (see Progresso).
    static constexpr long kSemLimiteRespostaS = 24L * 3600;
    // Seconds without a reply or a byte moving before a request counts as
    // stalled: respostaS, longer once a store has handed its last byte over.
    long LimiteParado(curl_off_t enviados) const;
    curl_off_t ultimoProgresso_ = -1;
    std::chrono::steady_clock::time_point desdeProgresso_;
};

}  // namespace revorar
