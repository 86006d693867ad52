#pragma once
// Self-update and installation upkeep at start-up.
#include <string>

#include "platform/mensagens.h"

namespace revorar {

class Conexao;

// Computes the update environment from the server ini file's path; called
// once during the connection probe.
void PrepararAmbienteAtualizacao(const std::string& arquivoIniServidor);

// The update step of start-up. Throws FimDoPrograma when the program must
// end (update due, files missing, failed download); database failures pass
// on as ordinary exceptions.
void AtualizarAplicativo(Conexao& conexao, Mensagens& mensagens);

}  // namespace revorar
