#pragma once
// A folder: DS_SERVIDOR_FTP is file:// and an absolute folder (a local disk
// or a mounted share: SMB/CIFS, NFS), DS_PASTA_FTP a folder inside it
// (empty: the folder itself). The workbook is copied under a temporary name
// into the target folder, synced, renamed over the report's file and the
// folder synced, so a reader sees the previous workbook until the rename
// and the new one after it; a failure leaves the previous file and removes
// the temporary one. User, password and port are not used.
#include <string>

#include "entrega/destino.h"
#include "entrega/entrega.h"

namespace revorar {

inline constexpr const char* kEsquemaPasta = "file://";

class CanalPasta : public Canal {
public:
    explicit CanalPasta(const ColunasDestino& colunas);

    std::string Falta() const override;
    std::string Recusa(const PedidoEntrega& pedido) const override;
    ResultadoEntrega Entregar(const PedidoEntrega& pedido, const OpcoesEntrega& opcoes) const override;
    // The folder, then a probe written under a hidden temporary name,
    // synced, renamed to another hidden name and removed.
    ResultadoTeste Testar(const PedidoEntrega& pedido, const OpcoesEntrega& opcoes,
                          const AoPasso& passo) const override;

private:
    std::string servidor_;  // DS_SERVIDOR_FTP as written
    std::string base_;      // the folder after file://
    std::string pasta_;     // DS_PASTA_FTP
    std::string alvo_;      // where the workbook goes: base_, then pasta_ inside it
};

}  // namespace revorar
