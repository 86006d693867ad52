#pragma once
// The update step of start-up and the update environment it works in.
#include <string>

#include "platform/mensagens.h"
#include "update/ambiente.h"

namespace revorar {

class Conexao;

// Computes the update environment from the server ini file's path; called
// once during the connection probe.
void PrepararAmbienteAtualizacao(const std::string& arquivoIniServidor);
// The update environment as the last call above left it (empty before).
const AmbienteAtualizacao& AmbienteAtual();

// The update step of start-up. Throws FimDoPrograma when the program must
// end (update due, files missing, failed download); database failures pass
// on as ordinary exceptions.
void AtualizarAplicativo(Conexao& conexao, Mensagens& mensagens);

// A file's date stamp as a date-time text in the user's locale. Throws Erro
// when the file cannot be read.
std::string DataArquivoTexto(const std::string& arquivo);

}  // namespace revorar
