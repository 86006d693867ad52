#pragma once
// The upload of a finished workbook to a report's server, as the cycle
// hands it over: the server's settings, the file, and the cycle's own steps
// (a note for the panel, pending events, the rescheduling) to run at the
// points of the exchange where they belong.
#include <cstdint>
#include <functional>
#include <string>

#include "entrega/cliente_ftp.h"

namespace revorar {

// Shown when the remote size differs from the local one (the remote file is deleted).
inline constexpr const char* kMsgErroTransferencia =
    "Erro na transferencia do arquivo para o FTP. A planilha não foi enviada.";

struct PedidoFtp {
    int idRelatorio = 0;
    std::string nome;  // the report's name, for the notes
    std::string local;
    int64_t tamanhoLocal = 0;
    std::string remoto;
    std::string host;
    std::string usuario;
    std::string senha;
    int porta = 21;
    std::string pasta;
    TemposFtp tempos;
    std::function<bool()> interromper;
    std::function<void(const std::string&)> observar;
    std::function<void()> processarMensagens;
    std::function<void()> agendar;
    std::function<void(const std::string&)> anotar;
};

void EntregarFtp(const PedidoFtp& p);

}  // namespace revorar
