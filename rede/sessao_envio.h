#pragma once
// The curl handle every send of this folder starts from (for its own .cpp
// files only): the protocols asked for, the limits, the certificate checked
// against the system's store or `ca`, and the stop asked about while it
// waits.
#include <string>

#include "platform/sessao_curl.h"
#include "rede/envio.h"

namespace revorar {

// What the progress callback follows of a send: the stop to ask about, and
// the bytes moved so far (each change marks progress for the watchdog).
struct Seguimento {
    const Interromper& parar;
    curl_off_t bytes = 0;
};

// `erro` (CURL_ERROR_SIZE bytes) receives curl's text and must outlive the
// handle, as `seguimento` must. Throws ErroEnvio when curl cannot make one.
SessaoCurl SessaoEnvio(const std::string& ca, const char* protocolos, Seguimento& seguimento, TemposEnvio tempos,
                       char* erro);

// The ErroEnvio of a failed request to `servidor` (what a log line may show of it).
[[noreturn]] void FalharEnvio(const std::string& servidor, CURLcode rc, const char* erro, const Interromper& parar,
                              std::string resposta = {}, std::vector<std::string> recusados = {});

}  // namespace revorar
