/*
 * Turns one delivery request into one upload and reports the outcome in a ResultadoEntrega.
 * Entregar fills in the fields for the log first, then applies Recusa, so a refused request still
 * comes back fully described and no connection is tried. EnviarArquivo does the transfer with the
 * client set up here.
 */
#include "entrega/canal_ftp.h"

#include "entrega/envio_arquivo.h"
#include "platform/arquivo_exclusivo.h"
#include "platform/texto.h"

namespace revorar {

bool CanalFtp::Atende(const std::string& servidor) { return LerEnderecoFtp(servidor).has_value(); }

std::string CanalFtp::Recusa(const PedidoEntrega& pedido) const {
    const Destino& d = pedido.destino;
    // ValidarTexto throws on a bad text; its message becomes the return value, where an empty
    // string means the request is accepted.
    try {
        // Text that reaches an FTP command must not carry a line break.
        ClienteFtp::ValidarTexto(d.pasta, "DS_PASTA_FTP");
        ClienteFtp::ValidarTexto(d.usuario, "DS_USUARIO_FTP");
        ClienteFtp::ValidarTexto(d.senha, "DS_SENHA_FTP");
        ClienteFtp::ValidarTexto(d.nomeRemoto, "NM_RELATORIO");
    } catch (const ErroFtp& e) {
        return e.what();
    }
    if (!Atende(d.servidor)) return NotaProtocoloDesconhecido(pedido.relatorio, d.servidor);
    if (TemCaractereControle(d.servidor)) return NotaServidorInvalido(d.servidor);
    return "";
}

ResultadoEntrega CanalFtp::Entregar(const PedidoEntrega& pedido, const OpcoesEntrega& opcoes) const {
    const Destino& d = pedido.destino;
    ResultadoEntrega r;
    r.bytes = TamanhoArquivoExclusivo(pedido.arquivo);
    const std::optional<EnderecoFtp> endereco = LerEnderecoFtp(d.servidor);
    // A server text that cannot be parsed is logged as plain FTP here; Recusa turns it down below.
    r.protocolo = NomeProtocolo(endereco ? endereco->protocolo : ProtocoloFtp::Ftp);
    r.servidor = d.servidor + ":" + std::to_string(d.porta);
    r.registro = "Envio do relatório " + std::to_string(pedido.idRelatorio) + " ('" + pedido.relatorio +
                 "'): arquivo " + pedido.arquivo + ", " + std::to_string(r.bytes) + " bytes, servidor " + r.servidor +
                 ", pasta '" + d.pasta + "': ";

    ClienteFtp ftp(opcoes.tempos);  // one connection per upload, closed on every path
    // A stopping program abandons the transfer instead of sitting out its timeouts.
    if (opcoes.interromper) ftp.Interromper = opcoes.interromper;
    // The text goes in whole, prefix included, because Conectar parses it again to choose the
    // protocol.
    ftp.Host = d.servidor;
    ftp.Usuario = d.usuario;
    ftp.Senha = d.senha;
    ftp.Porta = d.porta;
    try {
        // Thrown, not returned, so a refusal ends in the same handler as a failed transfer and
        // becomes Falhou.
        if (std::string recusa = Recusa(pedido); !recusa.empty()) throw ErroFtp(recusa);
        const ResultadoEnvio envio =
            EnviarArquivo(ftp, pedido.relatorio, d.pasta, pedido.arquivo, d.nomeRemoto, r.bytes);
        r.bytesRemotos = envio.tamanhoRemoto;
        r.situacao = envio.situacao;
        if (envio.certo) {
            r.desfecho = DesfechoEntrega::Enviado;
            r.nota = envio.aviso;
        } else {
            // The upload ended without an exception but was not confirmed as right; the remote
            // size and situation set above stay in the result.
            r.desfecho = DesfechoEntrega::TamanhoDiferente;
            r.nota = kMsgErroTransferencia;
        }
    } catch (const std::exception& e) {
        // Harmless when nothing was connected, as after a refusal: it only resets the handles. On
        // success the destructor does this.
        ftp.Desconectar();
        r.desfecho = DesfechoEntrega::Falhou;
        r.nota = e.what();
        // curl's and the server's own words are for the log only.
        if (const auto* ftpErro = dynamic_cast<const ErroFtp*>(&e)) r.detalhe = ftpErro->Detalhe();
    }
    return r;
}

}  // namespace revorar
