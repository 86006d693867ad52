#pragma once
// One HTTP request: a GET, or a POST of a JSON text; http:// is for the
// loopback address only (whoever reads the settings sees to it). A reply
// outside 2xx is a failure.
#include <string>

#include "rede/envio.h"

namespace revorar {

// `ca`: PEM trust store, empty for the system's. Without `json`, a GET.
// Throws ErroEnvio naming the server, never the path or the query; the
// reply's status code otherwise.
long EnviarHttp(const std::string& url, const std::string& ca, const std::string* json, const Interromper& parar,
                TemposEnvio tempos = {});

}  // namespace revorar
