/*
 * Turns a curl result code into a Portuguese sentence for the user. The code alone is often
 * ambiguous, so the operation under way and whether a connection had been made choose between
 * readings. Codes with no specific sentence, or none for that operation, leave the first switch
 * and get a general sentence by operation from the second.
 */
#include "entrega/falhas_ftp.h"

#include <curl/curl.h>

#include "entrega/identidade_servidor.h"

namespace revorar {

// Raises only an unaccented a to z in first place; empty text and any other first byte come back
// unchanged.
std::string Capitalizar(std::string texto) {
    if (!texto.empty() && texto[0] >= 'a' && texto[0] <= 'z') texto[0] = static_cast<char>(texto[0] - 'a' + 'A');
    return texto;
}

std::string TextoFalhaFtp(int codigo, OperacaoFtp operacao, const ContextoFalha& c) {
    // The article is kept with the name so that sentences can contract it: "n" + o reads "no ...",
    // "d" + o reads "do ...", and Capitalizar makes it open a sentence.
    const std::string o = "o " + c.servidor;
    const std::string arquivo = "'" + c.nome + "'";
    switch (static_cast<CURLcode>(codigo)) {
        case CURLE_COULDNT_RESOLVE_HOST: return Capitalizar(o) + " não foi encontrado: confira o nome do servidor.";
        case CURLE_COULDNT_CONNECT:
            // FTP uses a second connection for data, so failing to connect during an upload, once
            // connected, does not mean the server is down.
            if (operacao == OperacaoFtp::Envio && c.conectou)
                return "Não foi possível abrir a conexão de dados com " + o + ".";
            return "Não foi possível conectar ao " + c.servidor + ": ele está fora do ar ou não pode ser alcançado.";
        case CURLE_OPERATION_TIMEDOUT:
            // curl gives this same code for a connection that never opened and for a server that
            // went silent later; conectou tells them apart.
            if (!c.conectou)
                return "Não foi possível conectar ao " + c.servidor +
                       ": ele está fora do ar ou não pode ser alcançado.";
            return Capitalizar(o) + " parou de responder.";
        case CURLE_LOGIN_DENIED: return Capitalizar(o) + " recusou o usuário ou a senha.";
        case CURLE_REMOTE_ACCESS_DENIED:
            // While connecting, the step that can be denied is entering the folder; during an
            // upload it is the write. Other operations break out to the general sentences.
            if (operacao == OperacaoFtp::Conexao)
                return "A pasta '" + c.pasta + "' não existe no " + c.servidor +
                       " (ou o usuário não pode entrar nela).";
            if (operacao == OperacaoFtp::Envio)
                return Capitalizar(o) + " recusou gravar o arquivo " + arquivo + " na pasta '" + c.pasta + "'.";
            break;
        case CURLE_REMOTE_FILE_NOT_FOUND:
            // During a connection or an upload the missing item is taken to be the folder, since
            // the file is not expected to exist yet.
            if (operacao == OperacaoFtp::Envio || operacao == OperacaoFtp::Conexao)
                return "A pasta '" + c.pasta + "' não existe no " + c.servidor + ".";
            break;
        case CURLE_UPLOAD_FAILED:
            return Capitalizar(o) + " recusou gravar o arquivo " + arquivo + " na pasta '" + c.pasta + "'.";
        case CURLE_REMOTE_DISK_FULL: return Capitalizar(o) + " está sem espaço para o arquivo " + arquivo + ".";
        case CURLE_PARTIAL_FILE:
        case CURLE_SEND_ERROR:
        case CURLE_RECV_ERROR:
        case CURLE_GOT_NOTHING:
            if (operacao == OperacaoFtp::Envio)
                return "A transferência do arquivo " + arquivo + " para " + o + " foi cortada antes do fim.";
            return "A conexão com " + o + " caiu.";
        case CURLE_FTP_ACCEPT_FAILED:
        case CURLE_FTP_ACCEPT_TIMEOUT:
        case CURLE_FTP_PORT_FAILED:
            return Capitalizar(o) + " não abriu a conexão de dados da transferência (modo ativo).";
        case CURLE_FTP_CANT_GET_HOST: return "Não foi possível abrir a conexão de dados com " + o + ".";
        case CURLE_SSL_CONNECT_ERROR: return "Não foi possível estabelecer a conexão segura (TLS) com " + o + ".";
        case CURLE_USE_SSL_FAILED: return Capitalizar(o) + " não aceita conexão segura (AUTH TLS).";
        case CURLE_SSL_CACERT_BADFILE:
            return "Não foi possível ler as autoridades de certificação de REVORAR_FTP_CA (" + ArquivoAutoridadesFtp() +
                   ") para conferir " + o + ".";
        case CURLE_PEER_FAILED_VERIFICATION: return "A identidade d" + o + " foi recusada.";
        case CURLE_READ_ERROR: return "Não foi possível ler o arquivo local para enviá-lo ao " + c.servidor + ".";
        // Leaves the first switch only; the operation then decides the sentence.
        default: break;
    }
    switch (operacao) {
        case OperacaoFtp::Conexao: return "Falha na conexão com " + o + ".";
        case OperacaoFtp::Envio: return "Falha ao enviar o arquivo " + arquivo + " para " + o + ".";
        case OperacaoFtp::Tamanho: return "Não foi possível consultar o tamanho do arquivo " + arquivo + " n" + o + ".";
        case OperacaoFtp::Exclusao: return Capitalizar(o) + " não apagou o arquivo " + arquivo + ".";
        case OperacaoFtp::Renomeacao: return Capitalizar(o) + " não renomeou o arquivo " + arquivo + ".";
    }
    // Reached only if operacao holds a value outside the cases above, so that a sentence is still
    // returned.
    return "Falha na comunicação com " + o + ".";
}

}  // namespace revorar
