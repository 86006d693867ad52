#pragma once
// The update step of start-up and the update environment it works in.
#include <string>

#include "platform/mensagens.h"
#include "update/ambiente.h"

namespace revorar {

class Conexao;

// The update environment of the running program, from the server ini file's
// path that the connection probe found.
AmbienteAtualizacao PrepararAmbienteAtualizacao(const std::string& arquivoIniServidor);

// The update step of start-up, in the environment the probe prepared (an
// empty one skips it). Throws FimDoPrograma when the program must end
// (update due, files missing, failed download; entregueAoAtualizador once
// the updater was started); database failures pass on as ordinary
// exceptions.
void AtualizarAplicativo(const AmbienteAtualizacao& ambiente, Conexao& conexao, Mensagens& mensagens);

// A file's date stamp as a date-time text in the user's locale. Throws Erro
// when the file cannot be read.
std::string DataArquivoTexto(const std::string& arquivo);

}  // namespace revorar
