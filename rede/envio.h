#pragma once
// What every send of this folder shares: its failure, its limits and the
// question a wait asks so that a stop never waits for a stalled server.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/erro.h"

namespace revorar {

// A send that failed. The text names the server (never a password) and
// curl's reason; the rest is for a caller that words its own note.
class ErroEnvio : public Erro {
public:
    explicit ErroEnvio(const std::string& texto, int codigo = 0, std::string resposta = {},
                       std::vector<std::string> recusados = {}, std::string palavrasCurl = {})
        : Erro(texto),
          codigo_(codigo),
          resposta_(std::move(resposta)),
          recusados_(std::move(recusados)),
          palavrasCurl_(std::move(palavrasCurl)) {}
    const char* NomeClasse() const override { return "ErroEnvio"; }
    int Codigo() const { return codigo_; }  // curl's CURLcode; 0 when curl was not reached
    // The server's last reply line when it refused something ("552 5.3.4 ...").
    const std::string& Resposta() const { return resposta_; }
    // SMTP: the recipients the server refused, each with its reply.
    const std::vector<std::string>& Recusados() const { return recusados_; }
    // curl's own words ("curl 6: Could not resolve host: ..."), for a log line's detail.
    const std::string& PalavrasCurl() const { return palavrasCurl_; }

private:
    int codigo_ = 0;
    std::string resposta_;
    std::vector<std::string> recusados_;
    std::string palavrasCurl_;
};

struct TemposEnvio {
    long conexaoMs = 10000;
    long totalMs = 30000;  // the whole send; 0: no limit but the one below
    // Seconds without a byte moving before the send is cut off; 0: totalMs's.
    long paradoS = 0;
};

using Interromper = std::function<bool()>;

}  // namespace revorar
