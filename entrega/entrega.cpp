/*
 * Records a failed delivery and renders any outcome as one line of text, prefixed by registro.
 */
#include "entrega/entrega.h"

#include <utility>

#include "platform/texto.h"

namespace revorar {

// The & qualifier bars calls on a temporary, whose returned reference would dangle.
ResultadoEntrega ResultadoEntrega::Falha(std::string n, std::string d) & {
    desfecho = DesfechoEntrega::Falhou;
    nota = std::move(n);
    detalhe = std::move(d);
    return *this;
}

std::string ResultadoEntrega::Linha() const {
    switch (desfecho) {
        case DesfechoEntrega::Enviado: return registro + "enviado" + (situacao.empty() ? "" : " (" + situacao + ")");
        case DesfechoEntrega::TamanhoDiferente:
            return registro + "falhou: " +
                   (bytesRemotos < 0 ? std::string("o servidor não informou o tamanho")
                                     : "o servidor informou " + Quantidade(bytesRemotos, "byte", "bytes")) +
                   "; " + (situacao.empty() ? "o arquivo foi apagado" : situacao);
        // Leaves the switch for the final return, which serves failures.
        case DesfechoEntrega::Falhou: break;
    }
    return registro + "falhou: " + nota + Detalhe(detalhe);
}

}  // namespace revorar
