/*
 * Delivers a workbook to an FTP-family server, or tests that server, with the destination taken
 * from the row's columns. The address is parsed once, in the constructor, and a failed parse is
 * reported later by Recusa. Testar and Entregar each set up a client of their own from the same
 * columns, so no connection is shared between calls.
 */
#include "entrega/canal_ftp.h"

#include "entrega/envio_arquivo.h"
#include "entrega/teste_ftp.h"
#include "platform/arquivo_exclusivo.h"
#include "platform/texto.h"

namespace revorar {

// The address is parsed from colunas_ because colunas has been moved from by then; colunas_ must
// therefore be declared before endereco_.
CanalFtp::CanalFtp(ColunasDestino colunas, TemposFtp tempos)
    : colunas_(std::move(colunas)), endereco_(LerEnderecoFtp(colunas_.servidor)), tempos_(tempos) {}

std::string CanalFtp::Falta() const {
    const ColunasDestino& c = colunas_;
    // !c.porta is true for an absent port, not for port 0, which is refused later by the porta < 1
    // tests.
    if (c.pasta.empty() || c.servidor.empty() || c.usuario.empty() || c.senha.empty() || !c.porta) return kMsgFaltouFtp;
    return "";
}

std::string CanalFtp::Recusa(const PedidoEntrega& pedido) const {
    const ColunasDestino& c = colunas_;
    // ValidarTexto reports by throwing; the catch turns that into the returned text, so callers
    // see only a string.
    try {
        // Text that reaches an FTP command must not carry a line break.
        ClienteFtp::ValidarTexto(c.pasta, "DS_PASTA_FTP");
        ClienteFtp::ValidarTexto(c.usuario, "DS_USUARIO_FTP");
        ClienteFtp::ValidarTexto(c.senha, "DS_SENHA_FTP");
        ClienteFtp::ValidarTexto(pedido.nomeArquivo, "NM_RELATORIO");
    } catch (const ErroFtp& e) {
        return e.what();
    }
    if (!endereco_ || TemCaractereControle(c.servidor)) return NotaServidorInvalido(c.servidor);
    return "";
}

int CanalFtp::PortaValida() const {
    // A port beyond any int is as invalid as 0: the client refuses both.
    const ColunasDestino& c = colunas_;
    // The range is tested before the cast, so a huge number cannot wrap into a valid port: 70000
    // gives -1. 0 passes through, and callers refuse what is below 1.
    return c.porta && *c.porta >= 0 && *c.porta <= 65535 ? static_cast<int>(*c.porta) : -1;
}

ResultadoTeste CanalFtp::Testar(const PedidoEntrega& pedido, const OpcoesEntrega& opcoes, const AoPasso& passo) const {
    const ColunasDestino& c = colunas_;
    ResultadoTeste r;
    r.nota = Falta();
    if (r.nota.empty()) r.nota = Recusa(pedido);
    const int porta = PortaValida();
    if (r.nota.empty() && porta < 1) r.nota = "Porta FTP inválida: " + std::to_string(c.porta.value_or(0));
    if (!r.nota.empty()) return r;
    ClienteFtp ftp(tempos_);
    if (opcoes.interromper) ftp.Interromper = opcoes.interromper;
    ftp.Endereco = *endereco_;
    ftp.Usuario = c.usuario;
    ftp.Senha = c.senha;
    ftp.Porta = porta;
    return TestarFtp(ftp, c.pasta, passo);
}

ResultadoEntrega CanalFtp::Entregar(const PedidoEntrega& pedido, const OpcoesEntrega& opcoes) const {
    const ColunasDestino& c = colunas_;
    const int porta = PortaValida();
    const std::string textoPorta = c.porta ? std::to_string(*c.porta) : "";
    ResultadoEntrega r;
    r.bytes = TamanhoArquivoExclusivo(pedido.arquivo);
    r.protocolo = NomeProtocolo(endereco_ ? endereco_->protocolo : ProtocoloFtp::Ftp);
    r.servidor = c.servidor + ":" + textoPorta;
    // Whatever stands before an '@' may be a login; the history keeps the host alone.
    const size_t arroba = r.servidor.rfind('@');
    // Cut at the last '@', so a login that contains one goes whole: "a@b@host:21" becomes
    // "host:21".
    r.destino = r.servidor.substr(arroba == std::string::npos ? 0 : arroba + 1);
    r.registro = "Envio do relatório " + std::to_string(pedido.idRelatorio) + " ('" + pedido.relatorio +
                 "'): arquivo " + pedido.arquivo + ", " + std::to_string(r.bytes) + " bytes, servidor " + r.servidor +
                 ", pasta '" + c.pasta + "': ";

    ClienteFtp ftp(tempos_);  // one connection per upload, closed on every path
    // A stopping program abandons the transfer instead of sitting out its timeouts.
    if (opcoes.interromper) ftp.Interromper = opcoes.interromper;
    // Without a parsed address the client keeps its default, but Recusa then throws below before
    // any connection.
    if (endereco_) ftp.Endereco = *endereco_;
    ftp.Usuario = c.usuario;
    ftp.Senha = c.senha;
    ftp.Porta = porta;
    try {
        // Refusals are thrown so that they end in the same catch as transfer errors, with one
        // place to set the failed result.
        if (std::string recusa = Recusa(pedido); !recusa.empty()) throw ErroFtp(recusa);
        if (porta < 1) throw ErroFtp("Porta FTP inválida: " + textoPorta);
        const ResultadoEnvio envio = EnviarArquivo(ftp, c.pasta, pedido.arquivo, pedido.nomeArquivo, r.bytes);
        r.bytesRemotos = envio.tamanhoRemoto;
        r.situacao = envio.situacao;
        if (envio.certo) {
            r.desfecho = DesfechoEntrega::Enviado;
            r.nota = envio.aviso;
        } else {
            // Kept apart from Falhou: the upload ended without an exception, but its result was
            // not accepted. bytesRemotos and situacao are already filled in.
            r.desfecho = DesfechoEntrega::TamanhoDiferente;
            r.nota = kMsgErroTransferencia;
        }
    } catch (const std::exception& e) {
        ftp.Desconectar();
        r.desfecho = DesfechoEntrega::Falhou;
        r.nota = e.what();
        // curl's and the server's own words are for the log only.
        if (const auto* ftpErro = dynamic_cast<const ErroFtp*>(&e)) r.detalhe = ftpErro->Detalhe();
    }
    return r;
}

}  // namespace revorar
