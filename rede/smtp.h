#pragma once
// An e-mail over SMTP: smtps:// (TLS from the start) or smtp:// with
// STARTTLS, required unless the account allows plain SMTP (a relay on the
// loopback address); the certificate checked; a login when a user is given.
#include <string>
#include <vector>

#include "rede/envio.h"

namespace revorar {

struct ContaSmtp {
    std::string url;      // smtps://host[:port] or smtp://host[:port]
    std::string usuario;  // none: no login
    std::string senha;    // handed to curl on its own; never shown
    std::string ca;       // PEM trust store; empty: the system's
    // smtp:// must turn to TLS or nothing is sent; else TLS is still used when offered.
    bool exigirStartTls = true;
};

// Sends `mensagem` (MontarMensagem's text) from `de` to `para`. Delivered
// when the server took it (250 after DATA) for at least one recipient; the
// ones it refused are returned, each with the server's reply ("x@y (550
// ...)"). Everything else throws ErroEnvio.
std::vector<std::string> EnviarEmail(const ContaSmtp& conta, const std::string& de,
                                     const std::vector<std::string>& para, const std::string& mensagem,
                                     const Interromper& parar, TemposEnvio tempos = {});

}  // namespace revorar
