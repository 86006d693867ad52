#include "entrega/entrega.h"

#include "entrega/envio_arquivo.h"

namespace revorar {

void EntregarFtp(const PedidoFtp& p) {
    const int idRelatorio = p.idRelatorio;
    const std::string& nome = p.nome;
    const std::string& local = p.local;
    const int64_t tamanhoLocal = p.tamanhoLocal;
    const std::string& remoto = p.remoto;

    ClienteFtp ftp(p.tempos);  // one connection per upload, closed on every path
    // A stopping program abandons the transfer instead of sitting out its timeouts.
    if (p.interromper) ftp.Interromper = p.interromper;
    ftp.Host = p.host;
    ftp.Usuario = p.usuario;
    ftp.Senha = p.senha;
    ftp.Porta = p.porta;
    const std::string pasta = p.pasta;

    // The outcome line: report, file, size, server; never the password.
    const std::string envio = "Envio do relatório " + std::to_string(idRelatorio) + " ('" + nome + "'): arquivo " +
                              local + ", " + std::to_string(tamanhoLocal) + " bytes, servidor " + ftp.Host + ":" +
                              std::to_string(ftp.Porta) + ", pasta '" + pasta + "': ";
    bool enviado = false;
    try {
        // Text that reaches an FTP command must not carry a line break.
        ClienteFtp::ValidarTexto(pasta, "DS_PASTA_FTP");
        ClienteFtp::ValidarTexto(ftp.Usuario, "DS_USUARIO_FTP");
        ClienteFtp::ValidarTexto(ftp.Senha, "DS_SENHA_FTP");
        ClienteFtp::ValidarTexto(remoto, "NM_RELATORIO");

        const ResultadoEnvio resultado = EnviarArquivo(ftp, nome, pasta, local, remoto, tamanhoLocal);
        if (!resultado.certo) p.observar(kMsgErroTransferencia);
        p.processarMensagens();
        if (!resultado.certo) {
            p.anotar(envio + "falhou: o servidor informou " + std::to_string(resultado.tamanhoRemoto) +
                     " bytes; o arquivo foi apagado");
            return;
        }
        enviado = true;
        p.agendar();
        p.anotar(envio + "enviado");
    } catch (const std::exception& e) {
        ftp.Desconectar();
        p.observar(e.what());
        // curl's and the server's own words are for the log only.
        const auto* ftpErro = dynamic_cast<const ErroFtp*>(&e);
        const std::string detalhe = ftpErro && !ftpErro->Detalhe().empty() ? " (" + ftpErro->Detalhe() + ")" : "";
        p.anotar(envio + (enviado ? "enviado, mas não reagendado: " : "falhou: ") + e.what() + detalhe);
    }
}

}  // namespace revorar
