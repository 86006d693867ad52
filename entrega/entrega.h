#pragma once
// Delivery of a finished workbook: the cycle hands over the file and its
// destination and gets the outcome back. The destination's server text picks
// the channel (FTP, FTPS and SFTP today); a channel never throws for a
// failure of the server or the network, it tells it in the outcome.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "entrega/cliente_ftp.h"
#include "entrega/destino.h"

namespace revorar {

// Shown when the remote size differs from the local one (the temporary file
// on the server is deleted, the previous one kept).
inline constexpr const char* kMsgErroTransferencia =
    "Erro na transferencia do arquivo para o FTP. A planilha não foi enviada.";

struct PedidoEntrega {
    int idRelatorio = 0;
    std::string relatorio;  // the report's name, for the notes and the log
    std::string arquivo;    // the finished workbook
    Destino destino;
};

struct OpcoesEntrega {
    TemposFtp tempos;
    // Asked during every wait and transfer; true abandons the delivery.
    std::function<bool()> interromper;
};

enum class DesfechoEntrega {
    Enviado,           // stored whole, checked by its size and published under the report's name
    TamanhoDiferente,  // stored, but the server reported another size: deleted again
    Falhou,            // refused, or the exchange failed (the note says how far it got)
};

struct ResultadoEntrega {
    DesfechoEntrega desfecho = DesfechoEntrega::Falhou;
    // What the panel shows when not Enviado; when Enviado, a note the user
    // should read all the same (a server that cannot rename), or nothing.
    std::string nota;
    std::string detalhe;  // curl's and the server's own words: for the log only
    // For the log: what the server holds after a size mismatch, or how the
    // workbook got there when not by the plain rename.
    std::string situacao;
    int64_t bytes = 0;          // the workbook's size
    int64_t bytesRemotos = -1;  // what the server reported (-1: no size)
    std::string protocolo;      // "FTP", "FTPS", "SFTP"; empty when no channel took the destination
    std::string servidor;       // "host:porta" as the report names them
    // The log line's beginning: report, file, size, server, folder; never the password.
    std::string registro;

    bool Enviado() const { return desfecho == DesfechoEntrega::Enviado; }
    // The whole outcome line for the log.
    std::string Linha() const;
};

class Canal {
public:
    virtual ~Canal() = default;
    // The note that refuses `pedido` before anything is sent (a text that
    // would change a command, a server text the channel cannot use);
    // empty when it can be tried.
    virtual std::string Recusa(const PedidoEntrega& pedido) const = 0;
    // Errors in reading the local file reach the caller; everything else is in the outcome.
    virtual ResultadoEntrega Entregar(const PedidoEntrega& pedido, const OpcoesEntrega& opcoes) const = 0;
};

// The channel for the destination's server text, or nothing when no channel takes it.
std::unique_ptr<Canal> CanalPara(const Destino& destino);

// The note refusing the destination before its workbook is built (no
// channel for its server text, or one that refuses it); empty when fine.
// `pedido.arquivo` is not looked at.
std::string RecusaDestino(const PedidoEntrega& pedido);

// Delivers the workbook through the destination's channel. The workbook's
// size is read first; a file another program holds locked throws.
ResultadoEntrega Entregar(const PedidoEntrega& pedido, const OpcoesEntrega& opcoes);

}  // namespace revorar
