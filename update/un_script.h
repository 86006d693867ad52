#pragma once
// Self-update and installation upkeep at start-up.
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
// (update due, files missing, failed download); database failures pass on
// as ordinary exceptions.
void AtualizarAplicativo(const AmbienteAtualizacao& ambiente, Conexao& conexao, Mensagens& mensagens);

// A file's date stamp as a date-time text in the user's locale. Throws Erro
// when the file cannot be read.
std::string DataArquivoTexto(const std::string& arquivo);

// Fetches `endereco` through the open descriptor `destino`; true only on
// success. The file may hold part of the resource after a failure.
bool BaixarArquivo(const std::string& endereco, int destino);

// Adds tab_parametro's two version columns when the database lacks them.
// Failures reach the caller.
void AjustarCamposVersao(Conexao& conexao);

// Consumes the launcher file "Exec-<program>.ini" beside the program (desktop
// shortcut, update folder seeded from the master folder for the ERP's main
// programs) and deletes the launcher copy.
void TratarArquivosExec(const AmbienteAtualizacao& ambiente);
void CriarAtalhoAreaTrabalho(const AmbienteAtualizacao& ambiente);
// The user's desktop folder followed by the separator.
std::string PastaAreaTrabalho();
void CopiarExecutaveisPastaMestre(const AmbienteAtualizacao& ambiente);

// Names of the settings read from the environment at each use.
inline constexpr const char* kVarEnderecoAtualizacao = "REVORAR_UPDATE_URL";
inline constexpr const char* kVarSignatario = "REVORAR_UPDATE_SIGNER";
inline constexpr const char* kVarConfianca = "REVORAR_UPDATE_CA";

}  // namespace revorar
