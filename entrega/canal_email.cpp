/*
 * Sends a workbook as an e-mail attachment through the configured relay, or tries the same relay
 * without sending a message. The constructor settles recipients, login and sender, and Recusa
 * checks them before any connection. Entregar then checks the size, builds the message and sends
 * it, while Testar reports each SMTP stage as a step. Both turn a failed send into a user's note
 * through NotaDaFalha and keep the raw words of curl and the server in detalhe.
 */
#include "entrega/canal_email.h"

#include <curl/curl.h>

#include <fstream>
#include <iterator>

#include "entrega/endereco_email.h"
#include "entrega/texto_email.h"
#include "platform/arquivo_exclusivo.h"
#include "platform/arquivos.h"
#include "platform/erro.h"
#include "platform/texto.h"
#include "rede/codificacao.h"
#include "rede/enderecos.h"
#include "rede/mensagem_email.h"

namespace revorar {
namespace {

std::string Juntar(const std::vector<std::string>& itens, const char* entre = ", ") {
    std::string r;
    for (const std::string& i : itens) r += (r.empty() ? "" : entre) + i;
    return r;
}

// "x@y (550 5.1.1 ...)" as the sender gives a refusal: the address alone.
std::string SoOEndereco(const std::string& recusado) { return recusado.substr(0, recusado.find(' ')); }

// Strips the server's reply from each refusal, since notes to the user show addresses only.
std::vector<std::string> SoOsEnderecos(const std::vector<std::string>& recusados) {
    std::vector<std::string> r;
    for (const std::string& x : recusados) r.push_back(SoOEndereco(x));
    return r;
}

// A file that does not open has failbit set without eofbit and throws here; an empty file gives an
// empty string.
std::string LerConteudo(const std::string& arquivo) {
    std::ifstream entrada(CaminhoNativo(arquivo), std::ios::binary);
    std::string conteudo((std::istreambuf_iterator<char>(entrada)), std::istreambuf_iterator<char>());
    if (!entrada.good() && !entrada.eof()) throw Erro("Não foi possível ler o arquivo " + arquivo);
    return conteudo;
}

}  // namespace

// The server text must already begin with the mailto scheme, as LerDestino has checked: substr
// cuts that many characters unseen and throws on a shorter text. conta_ is a copy, so a row's
// login changes this channel alone and not the account in ajustes_.
CanalEmail::CanalEmail(const ColunasDestino& colunas, const AjustesEmail& ajustes)
    : servidor_(colunas.servidor),
      para_(LerDestinatarios(std::string_view(colunas.servidor).substr(std::string_view(kEsquemaEmail).size()))),
      conta_(ajustes.conta),
      de_(ajustes.de),
      ajustes_(ajustes) {
    // A report may log in as its own mailbox: the row's login, when whole,
    // wins, and is the sender too unless the settings name one (relays
    // often take mail only from the mailbox that logged in).
    if (!colunas.usuario.empty() && !colunas.senha.empty()) {
        // Remembered so that Recusa blames the row's columns only when the login came from them.
        // With just one of user and password filled in, neither is used and the settings' login
        // stays.
        loginDaLinha_ = true;
        conta_.usuario = colunas.usuario;
        conta_.senha = colunas.senha;
        if (!ajustes.deDefinido && EnderecoEmailValido(colunas.usuario)) de_ = colunas.usuario;
    }
}

std::string CanalEmail::Falta() const {
    if (para_.empty()) return "Faltou informar em DS_SERVIDOR_FTP os endereços de e-mail depois de mailto:";
    return "";
}

// Returns the first reason not to send, or an empty text when there is none. The control character
// test on the whole server text comes first, so the later notes can quote an address from it as it
// stands.
std::string CanalEmail::Recusa(const PedidoEntrega& pedido) const {
    // An address is what reaches RCPT TO and the To header: a line break
    // there would add commands or headers of its own.
    if (TemCaractereControle(servidor_))
        return "DS_SERVIDOR_FTP contém um caractere de controle e foi recusado." + kNaoEnviada;
    // Skipped for a login from the settings, because the note names the row's columns; the
    // settings' user is checked when they are read.
    for (const auto& [texto, coluna] : {std::pair{&conta_.usuario, "DS_USUARIO_FTP"}, {&conta_.senha, "DS_SENHA_FTP"}})
        if (loginDaLinha_ && TemCaractereControle(*texto))
            return std::string(coluna) + " contém um caractere de controle e foi recusado." + kNaoEnviada;
    for (const std::string& endereco : para_)
        if (!EnderecoEmailValido(endereco))
            return "O endereço de e-mail '" + endereco + "' de DS_SERVIDOR_FTP não é válido (escreva mailto: e os " +
                   "endereços separados por vírgulas)." + kNaoEnviada;
    // In parentheses goes the variable to fill in when the relay was never set, or the reason kept
    // in desligado when a setting was refused.
    if (!ajustes_.Configurado())
        return "O relatório '" + pedido.relatorio +
               "' vai por e-mail, mas o servidor de e-mail das entregas não está configurado (" +
               (ajustes_.desligado.empty() ? "REVORAR_ENTREGA_SMTP" : ajustes_.desligado) + ")." + kNaoEnviada;
    return "";
}

// Goes from the most specific cause to the vaguest: curl codes with a plain meaning, then refused
// recipients, the server's reply, a dropped connection, and last a general sentence. Moving the
// reply test up would hide the clearer notes, since a refused login or recipient can carry a reply
// too.
std::string CanalEmail::NotaDaFalha(const ErroEnvio& e) const {
    const std::string servidor = "servidor de e-mail " + EnderecoVisivel(conta_.url);
    switch (e.Codigo()) {
        case CURLE_ABORTED_BY_CALLBACK: return "O envio da planilha pelo " + servidor + " foi interrompido.";
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_CONNECT: return "Não foi possível conectar ao " + servidor + ".";
        case CURLE_LOGIN_DENIED: return "O " + servidor + " recusou o usuário ou a senha.";
        case CURLE_USE_SSL_FAILED: return "O " + servidor + " não aceita conexão segura (STARTTLS).";
        case CURLE_PEER_FAILED_VERIFICATION:
            return "O certificado do " + servidor + " foi recusado: ele não é de uma autoridade confiável (" +
                   (conta_.ca.empty() ? "as do sistema" : "as de REVORAR_ENTREGA_CA, " + conta_.ca) +
                   ") ou não é do nome do servidor.";
        case CURLE_SSL_CACERT_BADFILE:
            return "Não foi possível ler as autoridades de certificação de REVORAR_ENTREGA_CA (" + conta_.ca + ").";
        case CURLE_OPERATION_TIMEDOUT: return "O " + servidor + " parou de responder.";
        default: break;
    }
    // Applies only when every recipient was refused; with fewer refusals the cause lies elsewhere
    // and the tests below decide.
    if (!e.Recusados().empty() && e.Recusados().size() == para_.size())
        return "O " + servidor + " recusou " + (para_.size() == 1 ? "o destinatário " : "todos os destinatários: ") +
               Juntar(SoOsEnderecos(e.Recusados())) + ".";
    // Only the three-digit code is shown: "552 5.3.4 too big" gives 552. The full reply goes to
    // detalhe.
    if (!e.Resposta().empty())
        return "O " + servidor + " recusou a mensagem (resposta " + e.Resposta().substr(0, 3) + ").";
    if (e.Codigo() == CURLE_GOT_NOTHING || e.Codigo() == CURLE_RECV_ERROR || e.Codigo() == CURLE_SEND_ERROR)
        return "O " + servidor + " fechou a conexão.";
    return "O envio por e-mail pelo " + servidor + " falhou.";
}

// Fills in size, destination and log text before the first check, so a refused delivery is
// recorded with them too. Each failure after that returns through r.Falha with a note for the
// user.
ResultadoEntrega CanalEmail::Entregar(const PedidoEntrega& pedido, const OpcoesEntrega& opcoes) const {
    ResultadoEntrega r;
    r.bytes = TamanhoArquivoExclusivo(pedido.arquivo);
    r.protocolo = "E-mail";
    r.destino = Juntar(para_);
    r.servidor = EnderecoVisivel(conta_.url);
    r.registro = "Envio do relatório " + std::to_string(pedido.idRelatorio) + " ('" + pedido.relatorio +
                 "'): arquivo " + pedido.arquivo + ", " + std::to_string(r.bytes) + " bytes, e-mail para " + r.destino +
                 " pelo servidor " + r.servidor + ": ";
    if (std::string recusa = Recusa(pedido); !recusa.empty()) return r.Falha(recusa);

    // Shared by both size checks: tamanho is the encoded attachment in the first and the whole
    // message in the second.
    const auto grande = [&](size_t tamanho) {
        return r.Falha("A planilha '" + pedido.nomeArquivo + "' tem " + EmMegabytes(r.bytes) +
                       ", e o e-mail com ela teria " + EmMegabytes(static_cast<int64_t>(tamanho)) +
                       ", acima do limite de " + EmMegabytes(ajustes_.limiteBytes) +
                       " (REVORAR_ENTREGA_EMAIL_LIMITE_MB). A planilha não foi enviada e nenhum e-mail saiu.");
    };
    // Base64 makes it a third larger: a workbook far over the limit is not even read.
    const size_t anexo = TamanhoBase64(static_cast<size_t>(r.bytes));
    // With a limit of 10 MB, a 9 MB workbook needs at least 12 MB in Base64 and stops here.
    if (static_cast<int64_t>(anexo) > ajustes_.limiteBytes) return grande(anexo);
    Email email;
    email.de = de_;
    email.para = para_;
    email.assunto = AssuntoEmail(pedido);
    email.corpo = CorpoEmail(pedido, r.bytes);
    email.anexo = Anexo{pedido.nomeArquivo, "application/vnd.ms-excel", LerConteudo(pedido.arquivo)};
    email.data = pedido.gerada;
    const std::string mensagem = MontarMensagem(email);
    email.anexo.reset();  // the copy of the workbook is not needed any more
    // Checked again on the finished message: an attachment that just fits by itself can pass the
    // limit once headers and body are added.
    if (static_cast<int64_t>(mensagem.size()) > ajustes_.limiteBytes) return grande(mensagem.size());

    try {
        const std::vector<std::string> recusados =
            EnviarEmail(conta_, email.de, para_, mensagem, opcoes.interromper, ajustes_.tempos);
        // A normal return counts as sent even if some recipients were refused. situacao keeps each
        // refusal with the server's reply, nota the addresses alone.
        r.desfecho = DesfechoEntrega::Enviado;
        if (!recusados.empty()) {
            r.situacao = "recusados pelo servidor: " + Juntar(recusados);
            r.nota = "A planilha foi enviada por e-mail, mas o servidor de e-mail recusou " +
                     std::string(recusados.size() == 1 ? "o destinatário " : "os destinatários ") +
                     Juntar(SoOsEnderecos(recusados)) + ".";
        }
    } catch (const ErroEnvio& e) {
        // The detail prefers curl's own words, falls back to the exception's text when there are
        // none, and adds the server's reply if one came.
        return r.Falha(NotaDaFalha(e) + kNaoEnviada,
                       (e.PalavrasCurl().empty() ? std::string(e.what()) : e.PalavrasCurl()) +
                           (e.Resposta().empty() ? "" : "; servidor: " + e.Resposta()));
    }
    return r;
}

// Stops before connecting if a column is missing or refused, with the reason in nota. Otherwise
// TestarSmtp runs to its end first, and the stages it recorded are then passed on as steps, in
// order.
ResultadoTeste CanalEmail::Testar(const PedidoEntrega& pedido, const OpcoesEntrega& opcoes,
                                  const AoPasso& passo) const {
    using Estado = PassoTeste::Estado;
    using Tipo = EtapaSmtp::Tipo;
    ResultadoTeste r;
    r.nota = Falta();
    if (r.nota.empty()) r.nota = Recusa(pedido);
    if (!r.nota.empty()) return r;
    const std::string servidor = "servidor de e-mail " + EnderecoVisivel(conta_.url);
    const TesteSmtp t = TestarSmtp(conta_, de_, para_, opcoes.interromper, ajustes_.tempos);
    // Each stage as it was heard, timed from the one before; the first one
    // not reached is where a failure came.
    std::chrono::microseconds antes{0};
    bool tls = false;
    std::vector<std::string> recusados;
    // quando counts from the start of the test, so stages at 120 and 300 ms are shown as 120 and
    // 180.
    const auto dizer = [&](const std::string& descricao, Estado estado, std::chrono::microseconds quando) {
        if (passo) passo({descricao, estado, std::max(std::chrono::microseconds(0), quando - antes)});
        // antes never goes back: after 300 ms, a stage stamped 250 shows 0, and one at 320 then
        // shows 20 and not 70.
        antes = std::max(antes, quando);
    };
    for (const EtapaSmtp& e : t.etapas) {
        switch (e.tipo) {
            case Tipo::Conexao: dizer("conexão com o " + servidor, Estado::Certo, e.quando); break;
            case Tipo::Tls:
                // Noted because the absence of this stage is how the code below knows the
                // connection was not encrypted.
                tls = true;
                dizer("conexão segura (TLS), certificado conferido com " +
                          (conta_.ca.empty() ? std::string("as autoridades do sistema") : conta_.ca),
                      Estado::Certo, e.quando);
                break;
            case Tipo::Login:
                dizer("login como '" + conta_.usuario + "': " + e.resposta, e.certo ? Estado::Certo : Estado::Falhou,
                      e.quando);
                break;
            case Tipo::Remetente:
                dizer("remetente " + de_ + " aceito (MAIL FROM): " + e.resposta,
                      e.certo ? Estado::Certo : Estado::Falhou, e.quando);
                break;
            case Tipo::Destinatario:
                // A refused recipient is a warning, not a failure, because the message can still
                // go to the others.
                if (!e.certo) recusados.push_back(e.endereco);
                dizer("destinatário " + e.endereco + (e.certo ? " aceito" : " recusado") + " (RCPT TO): " + e.resposta,
                      e.certo ? Estado::Certo : Estado::Aviso, e.quando);
                break;
            case Tipo::Dados:
                dizer(e.certo ? "o servidor aceitaria a mensagem (DATA: " + e.resposta +
                                    "); a conexão foi cortada antes dela, e nenhum e-mail saiu"
                              : "mensagem (DATA): " + e.resposta,
                      e.certo ? Estado::Certo : Estado::Falhou, e.quando);
                break;
        }
    }
    // Only for a test without error: one that failed may have stopped before TLS was tried. An
    // smtps URL needs no warning, being TLS from the start.
    if (!tls && !t.erro && !conta_.url.starts_with("smtps"))
        if (passo) passo({"sem TLS: o servidor é o endereço local e não ofereceu STARTTLS", Estado::Aviso, {}});
    if (t.erro) {
        r.nota = NotaDaFalha(*t.erro) + kNaoEnviada;
        r.detalhe = (t.erro->PalavrasCurl().empty() ? std::string(t.erro->what()) : t.erro->PalavrasCurl()) +
                    (t.erro->Resposta().empty() ? "" : "; servidor: " + t.erro->Resposta());
        return r;
    }
    // Refused recipients leave the test passed, as Entregar counts such a send as done; the note
    // still names them. They are joined directly, since here the list holds bare addresses without
    // replies.
    r.certo = true;
    if (!recusados.empty())
        r.nota = "A planilha seria enviada por e-mail, mas o " + servidor + " recusou " +
                 std::string(recusados.size() == 1 ? "o destinatário " : "os destinatários ") + Juntar(recusados) + ".";
    return r;
}

}  // namespace revorar
