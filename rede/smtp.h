#pragma once
// An e-mail over SMTP: smtps:// (TLS from the start) or smtp:// with
// STARTTLS, required unless the account allows plain SMTP (a relay on the
// loopback address); the certificate checked; a login when a user is given.
#include <chrono>
#include <optional>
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

// A relay proven without a message: the connection, TLS, the login,
// MAIL FROM and each RCPT TO, then DATA, and the session cut at the relay's
// 354, before a byte of a message: a relay delivers nothing it did not
// receive whole, up to its final dot. What each stage answered and when
// (from the start), for a destination's check.
struct EtapaSmtp {
    enum class Tipo { Conexao, Tls, Login, Remetente, Destinatario, Dados };
    Tipo tipo = Tipo::Conexao;
    std::string endereco;  // the recipient of a Destinatario
    std::string resposta;  // the server's reply line
    bool certo = true;
    std::chrono::microseconds quando{0};
};
struct TesteSmtp {
    std::vector<EtapaSmtp> etapas;
    std::optional<ErroEnvio> erro;  // as EnviarEmail would throw it
};
TesteSmtp TestarSmtp(const ContaSmtp& conta, const std::string& de, const std::vector<std::string>& para,
                     const Interromper& parar, TemposEnvio tempos = {});

}  // namespace revorar
