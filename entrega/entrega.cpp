#include "entrega/entrega.h"

#include "entrega/canal_ftp.h"
#include "platform/texto.h"

namespace revorar {

std::string ResultadoEntrega::Linha() const {
    switch (desfecho) {
        case DesfechoEntrega::Enviado: return registro + "enviado" + (situacao.empty() ? "" : " (" + situacao + ")");
        case DesfechoEntrega::TamanhoDiferente:
            return registro + "falhou: " +
                   (bytesRemotos < 0 ? std::string("o servidor não informou o tamanho")
                                     : "o servidor informou " + Quantidade(bytesRemotos, "byte", "bytes")) +
                   "; " + (situacao.empty() ? "o arquivo foi apagado" : situacao);
        case DesfechoEntrega::Falhou: break;
    }
    return registro + "falhou: " + nota + Detalhe(detalhe);
}

std::unique_ptr<Canal> CanalPara(const Destino& destino) {
    // A new channel claims its scheme here, before the FTP family.
    if (CanalFtp::Atende(destino.servidor)) return std::make_unique<CanalFtp>();
    return nullptr;
}

std::string RecusaDestino(const PedidoEntrega& pedido) {
    const std::unique_ptr<Canal> canal = CanalPara(pedido.destino);
    // Without a channel the FTP family's refusal tells which schemes there are.
    return canal ? canal->Recusa(pedido) : CanalFtp().Recusa(pedido);
}

ResultadoEntrega Entregar(const PedidoEntrega& pedido, const OpcoesEntrega& opcoes) {
    const std::unique_ptr<Canal> canal = CanalPara(pedido.destino);
    // A server text no channel takes gets the FTP family's refusal, as it
    // always did: the note lists the schemes there are.
    if (!canal) return CanalFtp().Entregar(pedido, opcoes);
    return canal->Entregar(pedido, opcoes);
}

}  // namespace revorar
