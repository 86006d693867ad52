#include "historico/tentativa.h"

namespace revorar {

const char* TextoDesfecho(Desfecho d) {
    switch (d) {
        case Desfecho::Publicado: return "publicado";
        case Desfecho::FalhaGeracao: return "falha na geração";
        case Desfecho::FalhaEnvio: return "falha no envio";
        case Desfecho::Recusado: return "recusado";
        case Desfecho::Interrompido: return "interrompido";
    }
    return "?";
}

}  // namespace revorar
