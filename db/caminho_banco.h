#pragma once
// Finding the ERP's database through its ini files, and opening the one
// connection of the program. A start-up failure throws ErroInicio with the
// box to show; app/ shows it and ends the program.
#include <functional>
#include <memory>
#include <string>

#include "db/conexao.h"
#include "platform/mensagens.h"

namespace revorar {

// Path of the server ini file named by the ERP ini file beside the program.
// When no file exists there: ErroInicio "Não foi encontrado o arquivo de
// inicialização" (and, on the next line, which file is missing or which key
// it lacks).
std::string ObterArquivoIniServidor();

// The connection string: Servidor + ":" + path + name, or path + name when
// Servidor is blank.
std::string ObterCaminhoBanco();

// The login of the installation.
struct Credenciais {
    std::string usuario;
    std::string senha;
};

// Where the password may come from, the first found winning: the password
// itself (even empty), a file whose first line it is, and systemd's folder of
// credentials (LoadCredential=) with the credential named below.
inline constexpr const char* kVarSenha = "ISC_PASSWORD";
inline constexpr const char* kVarArquivoSenha = "ISC_PASSWORD_FILE";
inline constexpr const char* kVarCredenciaisSystemd = "CREDENTIALS_DIRECTORY";
inline constexpr const char* kCredencialSenha = "isc_password";

// The user is ISC_USER (default "sysdba"). The password is ISC_PASSWORD when
// it is in the environment; else the first line of the file ISC_PASSWORD_FILE
// names; else that of the systemd credential isc_password; else empty. A
// password file that is missing, unreadable, not the user's own or open to
// the group or others is an ErroInicio naming the file and the reason. The
// password is never shown or logged.
Credenciais CredenciaisDoAmbiente();

// The connection and transaction the main window keeps for the whole process.
// The transaction is built from the connection; either may go first (see
// Transacao), so the order of these members does not matter.
struct BancoDados {
    std::unique_ptr<Conexao> IBD_BancoDados;
    std::unique_ptr<Transacao> IBT_BancoDados;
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

// The options of the program's connection to `caminhoBanco`.
OpcoesConexao OpcoesBanco(const std::string& caminhoBanco, const Credenciais& credenciais,
                          int tempoConexaoS = kTempoConexaoBancoS);

// Probes the database with a connection of its own (preparing the update
// environment meanwhile), then attaches the program's connection into
// `banco`. A failed probe is an ErroInicio with the connection message
// (and, on a line of its own, the server ini file that named the database);
// a failure of the final attachment is an ordinary exception for the
// general error handling.
void ConectarBanco(const std::string& caminhoBanco, BancoDados& banco, const Credenciais& credenciais,
                   const PrepararAmbiente& preparar, int tempoConexaoS = kTempoConexaoBancoS);

}  // namespace revorar
