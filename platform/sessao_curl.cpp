/*
 * Creates curl handles with the program's common settings, grows curl string lists under their
 * owner, and turns a curl result code into a Portuguese message. NovaSessaoCurl starts libcurl
 * itself before it makes a handle.
 */
#include "platform/sessao_curl.h"

#include <mutex>

namespace revorar {

bool Acrescentar(ListaCurl& lista, const char* texto) {
    curl_slist* nova = curl_slist_append(lista.get(), texto);
    // On failure curl leaves the old list intact, and `lista` still owns it.
    if (!nova) return false;
    // `nova` is the same list, one item longer: the owner takes the head
    // without freeing what it held.
    static_cast<void>(lista.release());
    // For an empty list `nova` is a new head; otherwise it is the old one, and a reset without the
    // release would free the nodes it points to.
    lista.reset(nova);
    return true;
}

void IniciarCurl() {
    static std::once_flag feito;
    // Threads that arrive during the first call wait here until the initialisation has finished.
    std::call_once(feito, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

SessaoCurl NovaSessaoCurl(const OpcoesCurl& opcoes, char* erro) {
    IniciarCurl();
    SessaoCurl sessao(curl_easy_init());
    if (!sessao) return sessao;
    CURL* c = sessao.get();
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, erro);
    // Otherwise curl may use SIGALRM to time out name lookups, which disrupts a program with
    // several threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, opcoes.protocolos);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    // 2 requires the certificate to name the host being contacted; the peer check alone covers
    // only the chain of trust.
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    UsarLojaDoSistema(c, true);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, opcoes.conexaoMs);
    // The two speed options work as a pair: with either at 0, the default in OpcoesCurl, curl does
    // not cut off slow transfers.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, opcoes.velocidadeMinima);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, opcoes.tempoVelocidadeS);
    return sessao;
}

std::string MotivoCurl(CURLcode codigo, const char* erro) {
    std::string sentido;
    switch (codigo) {
        case CURLE_COULDNT_RESOLVE_HOST: sentido = "o nome do servidor não foi encontrado"; break;
        case CURLE_COULDNT_CONNECT: sentido = "o servidor está fora do ar ou não pode ser alcançado"; break;
        case CURLE_OPERATION_TIMEDOUT: sentido = "o servidor não respondeu a tempo"; break;
        case CURLE_PEER_FAILED_VERIFICATION: sentido = "o certificado do servidor foi recusado"; break;
        case CURLE_SSL_CACERT_BADFILE: sentido = "as autoridades de certificação não puderam ser lidas"; break;
        case CURLE_SSL_CONNECT_ERROR: sentido = "a conexão segura (TLS) não pôde ser estabelecida"; break;
        case CURLE_USE_SSL_FAILED: sentido = "o servidor não aceita conexão segura (STARTTLS)"; break;
        case CURLE_LOGIN_DENIED: sentido = "o servidor recusou o usuário ou a senha"; break;
        // curl reports this only on handles that set CURLOPT_FAILONERROR.
        case CURLE_HTTP_RETURNED_ERROR: sentido = "o servidor recusou o pedido"; break;
        case CURLE_FILESIZE_EXCEEDED: sentido = "o arquivo passou do tamanho permitido"; break;
        case CURLE_SEND_ERROR:
        case CURLE_RECV_ERROR:
        case CURLE_GOT_NOTHING:
        case CURLE_PARTIAL_FILE: sentido = "a conexão com o servidor caiu ou foi recusada no meio"; break;
        case CURLE_WEIRD_SERVER_REPLY: sentido = "o servidor respondeu de um modo inesperado"; break;
        case CURLE_UNSUPPORTED_PROTOCOL:
        case CURLE_URL_MALFORMAT: sentido = "o endereço não pôde ser usado"; break;
        case CURLE_OUT_OF_MEMORY: sentido = "faltou memória"; break;
        default: sentido = "a comunicação com o servidor falhou"; break;
    }
    // The buffer's text is usually the more specific. Code 28 with an empty buffer ends in
    // "(detalhe: curl 28: Timeout was reached)".
    const std::string palavras = erro && *erro ? erro : curl_easy_strerror(codigo);
    return sentido + " (detalhe: curl " + std::to_string(static_cast<int>(codigo)) + ": " + palavras + ")";
}

}  // namespace revorar
