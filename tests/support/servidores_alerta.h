#pragma once
// The servers alerts go to, real ones on 127.0.0.1: an SMTP server
// (aiosmtpd, STARTTLS or TLS from the start, AUTH required) that keeps
// every message as a file, or one that never answers; and an HTTPS
// endpoint that records every request (the webhook, the heartbeat).
#include <memory>
#include <string>
#include <vector>

#include "autoridade_teste.h"
#include "pasta_temporaria.h"
#include "processo_filho.h"

namespace revorar::teste {

class ServidorSmtp {
public:
    struct Opcoes {
        // "smtps"; "mudo": accepts and never answers; "fechar": closes every connection at once
        std::string modo = "starttls";
        std::string usuario = "alertas@velmora.test";
        std::string senha = "s3nh@ do alerta";
        int porta = 0;                          // 0: a free one
        std::vector<std::string> recusar = {};  // mailboxes it answers RCPT TO with 550 (removed ones)
    };
    ServidorSmtp(const AutoridadeTeste& autoridade, Opcoes opcoes);
    int Porta() const { return porta_; }
    // smtp://127.0.0.1:<port>, or smtps:// for TLS from the start.
    std::string Url() const;
    const Opcoes& Config() const { return opcoes_; }
    // The files of the messages received, in order.
    std::vector<std::string> Mensagens() const;
    bool EsperarMensagens(size_t n, double segundos) const;
    // One line per event: "auth PLAIN ok", "mensagem de ... tls=True", "conexao".
    std::string Sessoes() const;
    // The folder the messages are kept in.
    std::string Caixa() const { return pasta_ / "caixa"; }

private:
    Opcoes opcoes_;
    PastaTemporaria pasta_;
    std::unique_ptr<ProcessoFilho> processo_;
    int porta_ = 0;
};

// A received e-mail as a mail program shows it.
struct EmailLido {
    struct Anexo {
        std::string nome, tipo, conteudo;  // conteudo: the decoded bytes
    };
    std::string assunto, de, para, tipo, charset, corpo;  // tipo, charset, corpo: of the text part
    std::vector<std::string> cabecalhos;                  // the top headers' names, in order
    std::vector<Anexo> anexos;
    std::vector<std::string> defeitos;  // what Python's parser found wrong, by kind
    std::string bruto;                  // the file as received
};
EmailLido LerEmail(const std::string& arquivo);

class ServidorHttps {
public:
    explicit ServidorHttps(const AutoridadeTeste& autoridade, int codigo = 200);
    std::string Url(const std::string& caminho) const;
    // One JSON line per request: metodo, caminho, corpo, tipo.
    std::vector<std::string> Pedidos() const;
    // The file those lines are written to.
    std::string ArquivoPedidos() const { return pasta_ / "pedidos.log"; }
    bool EsperarPedidos(size_t n, double segundos) const;

private:
    PastaTemporaria pasta_;
    std::unique_ptr<ProcessoFilho> processo_;
    int porta_ = 0;
};

}  // namespace revorar::teste
