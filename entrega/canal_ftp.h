#pragma once
// FTP, FTPS and SFTP: a plain host or ftpes://, ftps://, sftp:// before it
// (endereco_ftp.h), with the report's user, password, port and folder. One
// connection per delivery, closed on every path.
#include <optional>

#include "entrega/destino.h"
#include "entrega/endereco_ftp.h"
#include "entrega/entrega.h"
#include "entrega/tempos_ftp.h"

namespace revorar {

// When one of the five columns is empty, as the ERP's users know it.
inline constexpr const char* kMsgFaltouFtp = "Faltou informar os parâmetros para FTP";
// Shown when the remote size differs from the local one (the temporary file
// on the server is deleted, the previous one kept).
inline constexpr const char* kMsgErroTransferencia =
    "Erro na transferencia do arquivo para o FTP. A planilha não foi enviada.";

class CanalFtp : public Canal {
public:
    CanalFtp(ColunasDestino colunas, TemposFtp tempos);

    // Any of DS_PASTA_FTP, DS_SERVIDOR_FTP, DS_USUARIO_FTP, DS_SENHA_FTP,
    // NO_PORTA_FTP empty: kMsgFaltouFtp.
    std::string Falta() const override;
    std::string Recusa(const PedidoEntrega& pedido) const override;
    ResultadoEntrega Entregar(const PedidoEntrega& pedido, const OpcoesEntrega& opcoes) const override;
    ResultadoTeste Testar(const PedidoEntrega& pedido, const OpcoesEntrega& opcoes,
                          const AoPasso& passo) const override;

private:
    // NO_PORTA_FTP as the client takes it; -1 for none or one out of range.
    int PortaValida() const;
    ColunasDestino colunas_;
    std::optional<EnderecoFtp> endereco_;  // nothing: a server text of no FTP protocol
    TemposFtp tempos_;
};

}  // namespace revorar
