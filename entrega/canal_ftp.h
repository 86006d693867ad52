#pragma once
// FTP, FTPS and SFTP: a plain host or ftpes://, ftps://, sftp:// before it
// (endereco_ftp.h). One connection per delivery, closed on every path.
#include "entrega/entrega.h"

namespace revorar {

class CanalFtp : public Canal {
public:
    // The server texts this channel takes.
    static bool Atende(const std::string& servidor);

    std::string Recusa(const PedidoEntrega& pedido) const override;
    ResultadoEntrega Entregar(const PedidoEntrega& pedido, const OpcoesEntrega& opcoes) const override;
};

}  // namespace revorar
