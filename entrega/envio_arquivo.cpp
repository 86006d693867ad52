#include "entrega/envio_arquivo.h"

#include <cstdio>
#include <random>

namespace revorar {
namespace {

const std::string kNada = "A planilha não foi enviada e nada foi gravado no servidor.";

std::string Mantido(const std::string& resto = {}) {
    return "A planilha não foi enviada; o arquivo anterior no servidor foi mantido" + resto + ".";
}

void AnotarFalha(std::string& detalhe, const char* quando, const ErroFtp& e) {
    detalhe += std::string("; ") + quando + ": " + e.what() + (e.Detalhe().empty() ? "" : " (" + e.Detalhe() + ")");
}

// One upload and what it has done to the server so far, so that every
// failure can say what the server holds and undo only what it did itself.
class Envio {
public:
    Envio(ClienteFtp& ftp, std::string local, std::string remoto, int64_t tamanhoLocal)
        : ftp_(ftp),
          local_(std::move(local)),
          remoto_(std::move(remoto)),
          temporario_(NomeTemporario(remoto_)),
          tamanhoLocal_(tamanhoLocal) {}

    ResultadoEnvio Executar(const std::string& pasta) {
        ftp_.NomearNasNotas(temporario_, remoto_);
        try {
            ftp_.Conectar(pasta);
            ftp_.Armazenar(local_, temporario_);
            resultado_.tamanhoRemoto = ftp_.Tamanho(temporario_);
        } catch (const ErroFtp& e) {
            if (!ftp_.Conectado()) throw;  // refused before any connection
            interrompido_ = e.Interrompido();
            calado_ = e.Silencio();
            Desistir(e, ftp_.ArquivoAlterado() ? SemTemporario() : kNada);
        }
        if (resultado_.tamanhoRemoto != tamanhoLocal_) {
            // The size check, on the temporary file: the previous workbook
            // stays where it is.
            try {
                ftp_.Apagar(temporario_);
            } catch (const ErroFtp& e) {
                Desistir(e, Mantido(", mas o arquivo temporário '" + temporario_ + "' (" +
                                    std::to_string(resultado_.tamanhoRemoto) + " bytes) não pôde ser apagado"));
            }
            resultado_.situacao = "o arquivo temporário '" + temporario_ + "' foi apagado e o anterior foi mantido";
            ftp_.Desconectar();
            return resultado_;
        }
        try {
            Publicar();
        } catch (const ErroFtp& e) {
            if (desistiu_) throw;  // already says what the server holds
            interrompido_ = e.Interrompido();
            calado_ = e.Silencio();
            if (direto_) Desistir(e, SemArquivoCortado() + " " + SemRenomear());
            Desistir(e, DepoisDaTroca());
        }
        ftp_.Desconectar();
        return resultado_;
    }

private:
    std::string Servidor() const { return "o " + ftp_.Servidor(); }

    [[noreturn]] void Desistir(const ErroFtp& e, const std::string& situacao) {
        desistiu_ = true;
        ftp_.Desconectar();
        throw ErroFtp(std::string(e.what()) + " " + situacao, e.Detalhe() + detalhe_, e.Interrompido() || interrompido_,
                      e.Silencio() || calado_);
    }
    [[noreturn]] void Recusar(const std::string& texto, const std::string& detalhe, const std::string& situacao) {
        Desistir(ErroFtp(texto, detalhe), situacao);
    }

    void Publicar() {
        ClienteFtp::Renomeacao r = ftp_.Renomear(temporario_, remoto_);
        if (r == ClienteFtp::Renomeacao::NaoImplementada) return Direto();
        if (r == ClienteFtp::Renomeacao::Recusada) {
            const int codigo = ftp_.UltimoCodigo();
            const std::string detalhe = ftp_.Detalhe(CURLE_QUOTE_ERROR);
            const std::string recusa = Capitalizar(Servidor()) + " recusou renomear o arquivo temporário '" +
                                       temporario_ + "' para '" + remoto_ + "'.";
            // Some servers never rename over an existing file (FTP "file
            // unavailable" or "name not allowed"; OpenSSH's SFTP): the old
            // one goes first, and the gap is the one rename.
            const bool sftp = ftp_.Protocolo() == ProtocoloFtp::Sftp;
            const bool existe = (sftp || codigo == 550 || codigo == 553) &&
                                ftp_.Consultar(remoto_).existencia == ClienteFtp::Existencia::Existe;
            if (!existe) Recusar(recusa, detalhe, SemTemporario());
            try {
                ftp_.Apagar(remoto_);
            } catch (const ErroFtp& e) {
                if (e.Interrompido()) throw;
                AnotarFalha(detalhe_, "exclusão do arquivo anterior", e);
                Recusar(recusa, detalhe, SemTemporario(" (o servidor não renomeia por cima dele nem o apagou)"));
            }
            anteriorApagado_ = true;
            r = ftp_.Renomear(temporario_, remoto_);
            if (r != ClienteFtp::Renomeacao::Feita) Recusar(recusa, ftp_.Detalhe(CURLE_QUOTE_ERROR), SemTemporario());
            resultado_.situacao =
                "o servidor não renomeia por cima de um arquivo: o anterior foi apagado logo antes da troca";
        }
        resultado_.certo = true;
    }

    // A server that cannot rename at all: the workbook goes under the
    // report's name itself, as the plain exchange always did (store, size,
    // delete a file of the wrong size).
    void Direto() {
        try {
            ftp_.Apagar(temporario_);
        } catch (const ErroFtp& e) {
            if (e.Interrompido()) throw;
            AnotarFalha(detalhe_, "exclusão do temporário", e);
            temporarioFicou_ = true;
        }
        direto_ = true;
        resultado_.aviso = SemRenomear();
        ftp_.Armazenar(local_, remoto_);
        resultado_.tamanhoRemoto = ftp_.Tamanho(remoto_);
        if (resultado_.tamanhoRemoto != tamanhoLocal_) {
            ftp_.Apagar(remoto_);
            resultado_.situacao =
                "o servidor não renomeia arquivos: a planilha foi gravada direto e o arquivo foi "
                "apagado";
            return;
        }
        resultado_.situacao = "o servidor não renomeia arquivos: a planilha foi gravada direto com o nome do relatório";
        resultado_.certo = true;
    }

    std::string SemRenomear() const {
        return Capitalizar(Servidor()) +
               " não aceita renomear arquivos (RNFR/RNTO): a planilha é gravada direto com o nome do relatório, e "
               "quem baixar o arquivo durante o envio pode receber uma cópia incompleta." +
               (temporarioFicou_ ? " O arquivo temporário '" + temporario_ + "' não pôde ser apagado." : "");
    }

    // The temporary file is removed when the server may hold it; the file
    // under the report's name is not touched.
    std::string SemTemporario(const std::string& anterior = {}) {
        const std::string ficou = ", e o arquivo temporário '" + temporario_ + "' pode ter ficado lá";
        // A stop was asked for, or the server went silent: no more waiting on it.
        if (interrompido_ || calado_) return Situacao(anterior + ficou);
        try {
            const ClienteFtp::ArquivoRemoto arquivo = ftp_.Consultar(temporario_);
            // "File unavailable" to SIZE in binary mode: there is none.
            if (arquivo.existencia != ClienteFtp::Existencia::NaoExiste && arquivo.resposta != 550)
                ftp_.Apagar(temporario_);
        } catch (const ErroFtp& e) {
            interrompido_ = interrompido_ || e.Interrompido();
            calado_ = calado_ || e.Silencio();
            AnotarFalha(detalhe_, "exclusão do temporário", e);
            return Situacao(anterior + ficou);
        }
        return Situacao(anterior);
    }
    std::string Situacao(const std::string& resto) const {
        if (!anteriorApagado_) return Mantido(resto);
        return "A planilha não foi enviada; o arquivo anterior tinha sido apagado para a troca, e o servidor ficou sem "
               "arquivo com esse nome" +
               resto + ".";
    }

    // A failure while renaming: the temporary file may be gone because the
    // rename took effect and only its reply was lost.
    std::string DepoisDaTroca() {
        if (!interrompido_ && !calado_) {
            try {
                if (ftp_.Consultar(temporario_).existencia == ClienteFtp::Existencia::NaoExiste)
                    return "A planilha não foi confirmada: o arquivo temporário já não está no servidor, que pode ter "
                           "ficado com a nova planilha.";
            } catch (const ErroFtp& e) {
                interrompido_ = interrompido_ || e.Interrompido();
                calado_ = calado_ || e.Silencio();
                AnotarFalha(detalhe_, "conferência do temporário", e);
            }
        }
        return SemTemporario();
    }

    // The direct store failed: the file under the report's name is checked,
    // and deleted when it is not the workbook whole, as the plain exchange
    // does; nothing is touched when the store never went out.
    std::string SemArquivoCortado() {
        if (!ftp_.ArquivoAlterado()) return kNada;
        if (interrompido_ || calado_)
            return "A planilha não foi enviada; o arquivo no servidor pode ter ficado incompleto.";
        ClienteFtp::ArquivoRemoto arquivo;
        try {
            arquivo = ftp_.Consultar(remoto_);
            if (arquivo.existencia == ClienteFtp::Existencia::NaoExiste)
                return "A planilha não foi enviada e nenhum arquivo com esse nome ficou no servidor.";
            if (arquivo.existencia == ClienteFtp::Existencia::Existe && arquivo.tamanho == tamanhoLocal_)
                return "A planilha não foi confirmada; o arquivo no servidor tem o tamanho do arquivo local e foi "
                       "mantido.";
            ftp_.Apagar(remoto_);
        } catch (const ErroFtp& e) {
            interrompido_ = interrompido_ || e.Interrompido();
            calado_ = calado_ || e.Silencio();
            AnotarFalha(detalhe_, "conferência depois da falha", e);
            // "File unavailable" to both SIZE and DELE: there is none.
            if (arquivo.existencia == ClienteFtp::Existencia::Incerta && arquivo.resposta == 550 &&
                ftp_.UltimoCodigo() == 550)
                return "A planilha não foi enviada e o servidor não tem arquivo com esse nome.";
            if (arquivo.existencia == ClienteFtp::Existencia::Existe)
                return "A planilha não foi enviada; o arquivo no servidor ficou com " +
                       std::to_string(arquivo.tamanho) + " bytes em vez de " + std::to_string(tamanhoLocal_) +
                       " e não pôde ser apagado.";
            return "A planilha não foi enviada; não foi possível conferir nem apagar o arquivo no servidor: se ele "
                   "existir, pode estar incompleto.";
        }
        if (arquivo.existencia == ClienteFtp::Existencia::Existe)
            return "A planilha não foi enviada; o arquivo incompleto (" + std::to_string(arquivo.tamanho) +
                   " bytes) foi apagado do servidor.";
        return "A planilha não foi enviada; o servidor não informou o tamanho do arquivo, que foi apagado.";
    }

    ClienteFtp& ftp_;
    const std::string local_;
    const std::string remoto_;
    const std::string temporario_;
    const int64_t tamanhoLocal_;
    ResultadoEnvio resultado_;
    std::string detalhe_;           // what went wrong while cleaning up, for the log line
    bool interrompido_ = false;     // a stop was asked for during the clean-up
    bool calado_ = false;           // the server stopped answering: nothing more is asked of it
    bool anteriorApagado_ = false;  // the server refused to rename over it, so it was deleted
    bool direto_ = false;           // stored under the report's name (no rename on the server)
    bool temporarioFicou_ = false;
    bool desistiu_ = false;  // the error thrown already carries the situation
};

}  // namespace

std::string NomeTemporario(const std::string& remoto) {
    std::random_device fonte;
    const uint64_t sorteio = (static_cast<uint64_t>(fonte()) << 32) ^ fonte();
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(sorteio));
    return "." + remoto + "." + hex + ".part";
}

ResultadoEnvio EnviarArquivo(ClienteFtp& ftp, const std::string& relatorio, const std::string& pasta,
                             const std::string& local, const std::string& remoto, int64_t tamanhoLocal) {
    if (!LerEnderecoFtp(ftp.Host)) throw ErroFtp(NotaProtocoloDesconhecido(relatorio, ftp.Host));
    return Envio(ftp, local, remoto, tamanhoLocal).Executar(pasta);
}

}  // namespace revorar
