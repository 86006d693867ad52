// AvisoServico where there is no systemd: nobody listens.
#include "platform/aviso_servico.h"

namespace revorar {

AvisoServico::AvisoServico() = default;
void AvisoServico::Enviar(const std::string&) {}
void AvisoServico::Pronto(const std::string&) {}
void AvisoServico::Estado(const std::string&) {}
void AvisoServico::Vivo() {}
void AvisoServico::Parando() { parando_ = true; }

}  // namespace revorar
