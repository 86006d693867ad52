#pragma once
// Delivery of a finished workbook. The table of channels (canais.h) reads a
// report's destination once into the Canal of its scheme; the cycle asks it
// what is missing, whether it refuses the destination, and hands it the
// workbook, getting the outcome back. A channel never throws for a failure
// of the server or the network, it tells it in the outcome.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/data_hora.h"

namespace revorar {

// The end of a channel's note when nothing went out.
inline const std::string kNaoEnviada = " A planilha não foi enviada.";

// What the workbook covers, for a channel that tells it (e-mail).
struct PeriodoEntrega {
    DataHora inicio, fim;
};

struct PedidoEntrega {
    int idRelatorio = 0;
    std::string relatorio;                  // the report's name, for the notes and the log
    std::string arquivo;                    // the finished workbook
    std::string nomeArquivo;                // its name where it goes: the workbook's own
    std::optional<PeriodoEntrega> periodo;  // for a report by months
    int64_t linhas = -1;                    // the workbook's data rows, -1 when unknown
    DataHora gerada;                        // when it was built
};

struct OpcoesEntrega {
    // Asked during every wait and transfer; true abandons the delivery.
    std::function<bool()> interromper;
};

enum class DesfechoEntrega {
    Enviado,           // delivered whole, checked, and published under the report's name
    TamanhoDiferente,  // stored, but the server reported another size: deleted again
    Falhou,            // refused, or the exchange failed (the note says how far it got)
};

struct ResultadoEntrega {
    DesfechoEntrega desfecho = DesfechoEntrega::Falhou;
    // What the panel shows when not Enviado; when Enviado, a note the user
    // should read all the same (a server that cannot rename, a recipient
    // refused), or nothing.
    std::string nota;
    std::string detalhe;  // curl's and the server's own words: for the log only
    // For the log: what the server holds after a size mismatch, or how the
    // workbook got there when not by the plain rename.
    std::string situacao;
    int64_t bytes = 0;          // the workbook's size
    int64_t bytesRemotos = -1;  // what the server reported (-1: no size)
    std::string protocolo;      // "FTP", "FTPS", "SFTP", "E-mail", "Pasta"
    std::string servidor;       // where it went as the log line names it ("host:porta", the relay...)
    // Where it went as the history keeps it (host:port, the recipients, the
    // folder): never a user or a password.
    std::string destino;
    // The log line's beginning: report, file, size, destination; never the password.
    std::string registro;

    bool Enviado() const { return desfecho == DesfechoEntrega::Enviado; }
    // This result, failed with `nota` (and the library's words, `detalhe`).
    ResultadoEntrega Falha(std::string nota, std::string detalhe = {}) &;
    // The whole outcome line for the log.
    std::string Linha() const;
};

// One step of a destination's check, as it ended: what was done, in the
// operator's words, whether it worked, and how long it took.
struct PassoTeste {
    enum class Estado {
        Certo,
        Aviso,  // did not work, and need not: the delivery has another way (a server that cannot rename)
        Falhou,
    };
    std::string descricao;
    Estado estado = Estado::Certo;
    std::chrono::microseconds duracao{0};
};
using AoPasso = std::function<void(const PassoTeste&)>;

// How a destination's check ended. Not certo: `nota` is the note the report
// would get for the same failure. Certo: nothing was published and the
// destination is left as it was; `nota` is what the user should know all
// the same (a server that cannot rename), or nothing.
struct ResultadoTeste {
    bool certo = false;
    std::string nota;
    std::string detalhe;  // the library's and the server's own words
};

// One report's destination as the channel of its scheme read it from the
// row (once: the checks and the delivery use what was read).
class Canal {
public:
    virtual ~Canal() = default;
    // Checked before the report is known to be due: the note naming what the
    // channel needs and the row leaves empty; empty when nothing is missing.
    virtual std::string Falta() const = 0;
    // Checked before the workbook is built and again before it goes: the
    // note refusing the destination (a text that would change a command, an
    // address that is none, a scheme no channel takes); empty when it can
    // be tried. `pedido.arquivo` is not looked at.
    virtual std::string Recusa(const PedidoEntrega& pedido) const = 0;
    // Errors in reading the local file reach the caller (one another program
    // holds locked throws); everything else is in the outcome.
    virtual ResultadoEntrega Entregar(const PedidoEntrega& pedido, const OpcoesEntrega& opcoes) const = 0;
    // Proves the destination end to end the channel's own way without
    // publishing anything (a probe stored, renamed and removed; a relay
    // that takes the recipients, no message sent): each step goes to
    // `passo` as it ends. Falta and Recusa come first, as for a delivery.
    // `pedido.arquivo` is not looked at.
    virtual ResultadoTeste Testar(const PedidoEntrega& pedido, const OpcoesEntrega& opcoes,
                                  const AoPasso& passo) const = 0;
};

}  // namespace revorar
