/*
 * Prepares the curl handle for a send and turns a failed transfer into an ErroEnvio. While curl
 * works it calls Progresso, which marks movement in the shared Seguimento and asks whether to
 * stop; FalharEnvio later tells that stop from other failures.
 */
#include "rede/sessao_envio.h"

#include <algorithm>

#include "platform/progresso.h"

namespace revorar {
namespace {

size_t Descartar(char*, size_t tamanho, size_t n, void*) { return tamanho * n; }

int Progresso(void* eu, curl_off_t, curl_off_t recebidos, curl_off_t, curl_off_t enviados) {
    auto* s = static_cast<Seguimento*>(eu);
    // Bytes that move are work that moves on (a service's watchdog is fed by it).
    if (recebidos + enviados != s->bytes) {
        s->bytes = recebidos + enviados;
        MarcarProgresso();
    }
    // A nonzero return makes curl end the transfer with CURLE_ABORTED_BY_CALLBACK.
    return s->parar && s->parar() ? 1 : 0;
}

}  // namespace

SessaoCurl SessaoEnvio(const std::string& ca, const char* protocolos, Seguimento& seguimento, TemposEnvio tempos,
                       char* erro) {
    OpcoesCurl o;
    o.protocolos = protocolos;
    o.conexaoMs = tempos.conexaoMs;
    o.velocidadeMinima = 1;
    // Without paradoS the stall limit follows totalMs: 30000 gives 30 s. 500 would divide to 0,
    // which turns curl's check off, so it is raised to 1.
    o.tempoVelocidadeS = tempos.paradoS > 0 ? tempos.paradoS : std::max(1L, tempos.totalMs / 1000);
    SessaoCurl c = NovaSessaoCurl(o, erro);
    if (!c) throw ErroEnvio("sem memória para o envio");
    if (tempos.totalMs > 0) curl_easy_setopt(c.get(), CURLOPT_TIMEOUT_MS, tempos.totalMs);
    // A server's reply may not take longer either (curl's own wait is minutes).
    if (tempos.paradoS > 0) curl_easy_setopt(c.get(), CURLOPT_SERVER_RESPONSE_TIMEOUT, tempos.paradoS);
    if (!ca.empty()) curl_easy_setopt(c.get(), CURLOPT_CAINFO, ca.c_str());
    // curl calls the progress function only when NOPROGRESS is 0; without this line a stop would
    // go unnoticed.
    curl_easy_setopt(c.get(), CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c.get(), CURLOPT_XFERINFOFUNCTION, Progresso);
    curl_easy_setopt(c.get(), CURLOPT_XFERINFODATA, &seguimento);
    curl_easy_setopt(c.get(), CURLOPT_WRITEFUNCTION, Descartar);
    return c;
}

void FalharEnvio(const std::string& servidor, CURLcode rc, const char* erro, const Interromper& parar,
                 std::string resposta, std::vector<std::string> recusados) {
    // A read callback that aborts gives this same code, so parar is asked again before the failure
    // is called a shutdown.
    if (rc == CURLE_ABORTED_BY_CALLBACK && parar && parar())
        throw ErroEnvio(servidor + ": interrompido pelo encerramento", rc);
    // What failed in Portuguese, curl's own words after "detalhe:".
    const std::string palavras =
        "curl " + std::to_string(static_cast<int>(rc)) + ": " + (*erro ? erro : curl_easy_strerror(rc));
    throw ErroEnvio(servidor + ": " + MotivoCurl(rc, erro), rc, std::move(resposta), std::move(recusados), palavras);
}

}  // namespace revorar
