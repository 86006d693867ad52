#include "entrega/envio_arquivo.h"

namespace revorar {
namespace {

// After a failed upload: the file the server holds under the name is
// checked, and deleted when it is not the workbook whole; the sentence says
// what the server was left with.
std::string DeixarServidorSemArquivoCortado(ClienteFtp& ftp, const ErroFtp& falha, const std::string& remoto,
                                            int64_t tamanhoLocal, std::string& detalhe, bool& interrompido) {
    if (!ftp.ArquivoAlterado()) return "A planilha não foi enviada e nada foi gravado no servidor.";
    // A stop was asked for: no more waiting on the server.
    if (falha.Interrompido()) return "A planilha não foi enviada; o arquivo no servidor pode ter ficado incompleto.";
    ClienteFtp::ArquivoRemoto arquivo;
    try {
        arquivo = ftp.Consultar(remoto);
        if (arquivo.existencia == ClienteFtp::Existencia::NaoExiste)
            return "A planilha não foi enviada e nenhum arquivo com esse nome ficou no servidor.";
        if (arquivo.existencia == ClienteFtp::Existencia::Existe && arquivo.tamanho == tamanhoLocal)
            return "A planilha não foi confirmada; o arquivo no servidor tem o tamanho do arquivo local e foi "
                   "mantido.";
        ftp.Apagar(remoto);
    } catch (const ErroFtp& e) {
        interrompido = interrompido || e.Interrompido();
        detalhe += std::string("; conferência depois da falha: ") + e.what() +
                   (e.Detalhe().empty() ? "" : " (" + e.Detalhe() + ")");
        // "File unavailable" to both SIZE and DELE: there is none.
        if (arquivo.existencia == ClienteFtp::Existencia::Incerta && arquivo.resposta == 550 &&
            ftp.UltimoCodigo() == 550)
            return "A planilha não foi enviada e o servidor não tem arquivo com esse nome.";
        if (arquivo.existencia == ClienteFtp::Existencia::Existe)
            return "A planilha não foi enviada; o arquivo no servidor ficou com " + std::to_string(arquivo.tamanho) +
                   " bytes em vez de " + std::to_string(tamanhoLocal) + " e não pôde ser apagado.";
        return "A planilha não foi enviada; não foi possível conferir nem apagar o arquivo no servidor: se ele "
               "existir, pode estar incompleto.";
    }
    if (arquivo.existencia == ClienteFtp::Existencia::Existe)
        return "A planilha não foi enviada; o arquivo incompleto (" + std::to_string(arquivo.tamanho) +
               " bytes) foi apagado do servidor.";
    return "A planilha não foi enviada; o servidor não informou o tamanho do arquivo, que foi apagado.";
}

}  // namespace

ResultadoEnvio EnviarArquivo(ClienteFtp& ftp, const std::string& relatorio, const std::string& pasta,
                             const std::string& local, const std::string& remoto, int64_t tamanhoLocal) {
    if (!LerEnderecoFtp(ftp.Host)) throw ErroFtp(NotaProtocoloDesconhecido(relatorio, ftp.Host));
    ResultadoEnvio resultado;
    try {
        ftp.Conectar(pasta);
        ftp.Armazenar(local, remoto);
        resultado.tamanhoRemoto = ftp.Tamanho(remoto);
        resultado.certo = resultado.tamanhoRemoto == tamanhoLocal;
    } catch (const ErroFtp& e) {
        if (!ftp.Conectado()) throw;  // refused before any connection
        std::string detalhe = e.Detalhe();
        bool interrompido = e.Interrompido();
        const std::string situacao =
            DeixarServidorSemArquivoCortado(ftp, e, remoto, tamanhoLocal, detalhe, interrompido);
        ftp.Desconectar();
        throw ErroFtp(std::string(e.what()) + " " + situacao, detalhe, interrompido);
    }
    if (!resultado.certo) {
        try {
            ftp.Apagar(remoto);
        } catch (const ErroFtp& e) {
            ftp.Desconectar();
            const std::string situacao = resultado.tamanhoRemoto < 0
                                             ? "o servidor não informou o tamanho do arquivo, que ficou lá."
                                             : "o arquivo no servidor ficou com " +
                                                   std::to_string(resultado.tamanhoRemoto) + " bytes em vez de " +
                                                   std::to_string(tamanhoLocal) + ".";
            throw ErroFtp(std::string(e.what()) + " A planilha não foi enviada; " + situacao, e.Detalhe(),
                          e.Interrompido());
        }
    }
    ftp.Desconectar();
    return resultado;
}

}  // namespace revorar
