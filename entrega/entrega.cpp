#include "entrega/entrega.h"

namespace revorar {

std::string ResultadoEntrega::Linha() const {
    switch (desfecho) {
        case DesfechoEntrega::Enviado: return registro + "enviado" + (situacao.empty() ? "" : " (" + situacao + ")");
        case DesfechoEntrega::TamanhoDiferente:
            return registro + "falhou: o servidor informou " + std::to_string(bytesRemotos) + " bytes; " +
                   (situacao.empty() ? "o arquivo foi apagado" : situacao);
        case DesfechoEntrega::Falhou: break;
    }
    return registro + "falhou: " + nota + (detalhe.empty() ? "" : " (" + detalhe + ")");
}

}  // namespace revorar
