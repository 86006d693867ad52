#pragma once
// E-mail: DS_SERVIDOR_FTP is mailto: and one or more addresses separated by
// commas. The relay comes from the settings (ajustes_email.h); the login is
// the row's DS_USUARIO_FTP and DS_SENHA_FTP when both are given, else the
// settings'. The workbook goes attached to a short message; it is published
// when the relay took the message for at least one recipient. DS_PASTA_FTP
// and NO_PORTA_FTP are not used.
#include <string>
#include <vector>

#include "entrega/ajustes_email.h"
#include "entrega/destino.h"
#include "entrega/entrega.h"

namespace revorar {

class CanalEmail : public Canal {
public:
    CanalEmail(const ColunasDestino& colunas, const AjustesEmail& ajustes);

    std::string Falta() const override;
    std::string Recusa(const PedidoEntrega& pedido) const override;
    ResultadoEntrega Entregar(const PedidoEntrega& pedido, const OpcoesEntrega& opcoes) const override;
    // The relay, TLS, the login and every recipient, up to the relay's
    // yes to DATA; no message is sent.
    ResultadoTeste Testar(const PedidoEntrega& pedido, const OpcoesEntrega& opcoes,
                          const AoPasso& passo) const override;

private:
    // The note of a send that failed, in words a user knows.
    std::string NotaDaFalha(const ErroEnvio& e) const;

    std::string servidor_;  // DS_SERVIDOR_FTP as written
    std::vector<std::string> para_;
    ContaSmtp conta_;  // the relay with the login this report uses
    std::string de_;
    bool loginDaLinha_ = false;
    AjustesEmail ajustes_;
};

}  // namespace revorar
