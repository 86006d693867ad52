#pragma once
// The database connection (IBD_BancoDados) and its transaction
// (IBT_BancoDados), shaped like the ERP's own components: a connection
// attached as it is built, a default transaction that starts by itself when
// the first query needs it and is only ever ended by commit-retaining.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "db/dono.h"

namespace Firebird {
class IAttachment;
class ITransaction;
}  // namespace Firebird

namespace revorar {

class Transacao;

// What an attachment needs.
struct OpcoesConexao {
    // A plain path opens the file with the embedded engine; host:path goes
    // to a Firebird server.
    std::string banco;
    std::string usuario = "sysdba";
    std::string senha;                // handed to the engine only
    std::string caracteres = "UTF8";  // lc_ctype: the texts' character set as the program reads them
    int tempoConexaoS = 0;            // how long a server may take to answer the attachment; 0: the engine's own
};

class Conexao {
public:
    // Attaches to the database; throws ErroBanco when it cannot.
    explicit Conexao(OpcoesConexao opcoes, std::string nome = "IBD_BancoDados");
    ~Conexao();
    Conexao(const Conexao&) = delete;
    Conexao& operator=(const Conexao&) = delete;

    const std::string& Nome() const { return nome_; }

    const OpcoesConexao& Opcoes() const { return opcoes_; }
    // The transaction built from this connection, while both live.
    Transacao* TransacaoPadrao() const { return transacaoPadrao_; }
    // Statements that query objects have sent through this connection; tests
    // read it to count the queries an operation issues.
    uint64_t ComandosEnviados = 0;

    // Releases the attachment ahead of the destructor, where a failure can
    // be told (the transaction must be idle).
    void Fechar();
    bool Aberta() const { return static_cast<bool>(anexo_); }

    // What a check of a live attachment found.
    enum class Estado { Viva, Perdida, Desligada };
    // Pings the server. Perdida: the connection broke (network, restart) and
    // can be attached again; Desligada: the database is shut down.
    Estado Verificar();
    // Drops a dead attachment and its transaction and attaches again with
    // the same parameters.
    void Reanexar();

    Firebird::IAttachment* Anexo();  // throws when closed

    // Any thread: cancels the call running on the attachment, if any; that
    // call then fails with the engine's "operation was cancelled". A cursor
    // open on the connection fails the same way at its next batch, even
    // when the cancel came between two of its calls.
    void CancelarOperacao();
    // How many cancels were asked so far (a cursor compares it with the
    // count at its opening).
    uint64_t CancelamentosPedidos() const { return cancelamentos_.load(); }

private:
    friend class Transacao;  // links itself here and unlinks itself

    void Anexar();  // throws ErroBanco
    // Puts `anexo` in place and hands back the attachment it replaces.
    fb::Dono<Firebird::IAttachment> Trocar(fb::Dono<Firebird::IAttachment> anexo);

    OpcoesConexao opcoes_;
    std::string nome_;
    fb::Dono<Firebird::IAttachment> anexo_;
    // Guards the attachment against a cancel from another thread while it changes.
    std::mutex travaAnexo_;
    std::atomic<uint64_t> cancelamentos_{0};
    Transacao* transacaoPadrao_ = nullptr;
};

// The default transaction of the connection it is built from. The two link
// each other for as long as both live, and whichever ends first unlinks
// itself: a connection ending first rolls its transaction back before it
// detaches (the server refuses to detach with a transaction open), and the
// transaction is then left without a database. So the order in which their
// owners go never leaves either one with a pointer to freed memory.
class Transacao {
public:
    // Becomes the connection's default transaction; a connection has one.
    explicit Transacao(Conexao& conexao, std::string nome = "IBT_BancoDados");
    ~Transacao();
    Transacao(const Transacao&) = delete;
    Transacao& operator=(const Transacao&) = delete;

    const std::string& Nome() const { return nome_; }

    // Lines "read_committed", "rec_version", "nowait", ... (isc_tpb_ names).
    std::vector<std::string> Parametros;
    // The connection it runs on; none once that connection has ended.
    Conexao* BancoPadrao() const { return conexao_; }

    // Starts the transaction when it is not active yet.
    Firebird::ITransaction* Ativa();
    bool EmAndamento() const { return static_cast<bool>(transacao_); }
    // Only commit-retaining exists: the monitor never ends its transaction.
    void CommitRetaining();
    // Forgets a transaction whose attachment died, without talking to the server.
    void Abandonar();
    // End of life only (destructors): rolls the open context back, as the
    // server does when a process ends.
    void Encerrar();

private:
    friend class Conexao;  // unlinks itself when it ends first

    std::string nome_;
    Conexao* conexao_;
    fb::Dono<Firebird::ITransaction> transacao_;
};

}  // namespace revorar
