#pragma once
// Finding the ERP's database through its ini files, and opening the one
// connection of the program.
#include <functional>
#include <memory>
#include <string>

#include "db/conexao.h"
#include "platform/mensagens.h"

namespace revorar {

// Path of the server ini file named by the ERP ini file beside the program.
// Shows "Não foi encontrado o arquivo de inicialização" (and, on the next
// line, which file is missing or which key it lacks) and throws
// FimDoPrograma when no file exists there.
std::string ObterArquivoIniServidor(Mensagens& mensagens);

// The connection string: Servidor + ":" + path + name, or path + name when
// Servidor is blank.
std::string ObterCaminhoBanco(Mensagens& mensagens);

// The login of the installation: ISC_USER (default "sysdba") and ISC_PASSWORD.
struct Credenciais {
    std::string usuario;
    std::string senha;
};
Credenciais CredenciaisDoAmbiente();

// The connection and transaction the main window keeps for the whole process.
struct BancoDados {
    std::unique_ptr<Transacao> IBT_BancoDados;
    std::unique_ptr<Conexao> IBD_BancoDados;
};

// Called once during the probe, with the server ini path (the update
// environment is computed there).
using PrepararAmbiente = std::function<void(const std::string& arquivoIniServidor)>;

// Seconds a database server is given to answer an attachment.
inline constexpr int kTempoConexaoBancoS = 30;

// How long the database may take: to answer an attachment, and to return
// from a call before the panel says it does not answer (well above the
// longest statement of a large report).
struct AjustesBanco {
    int tempoConexaoS = kTempoConexaoBancoS;
    int limiteRespostaS = 600;
};
// REVORAR_BANCO_CONEXAO_S and REVORAR_BANCO_LIMITE_S (whole seconds above
// 0); the defaults for anything else.
AjustesBanco AjustesBancoDoAmbiente();

// Creates, configures and opens the connection into `banco`. A failed probe
// shows the connection message (with, on a line of its own, the server ini
// file that named the database) and throws FimDoPrograma; a failure of the
// final opening is an ordinary exception for the general error handling.
void ConectarBanco(const std::string& caminhoBanco, BancoDados& banco, Mensagens& mensagens,
                   const Credenciais& credenciais, const PrepararAmbiente& preparar,
                   int tempoConexaoS = kTempoConexaoBancoS);

}  // namespace revorar
