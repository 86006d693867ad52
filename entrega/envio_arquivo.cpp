#include "entrega/envio_arquivo.h"

#include "platform/texto.h"

namespace revorar {
namespace {

const std::string kNada = kMsgNadaGravado;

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
          anterior_(NomeAnterior(temporario_)),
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
                const int64_t n = resultado_.tamanhoRemoto;
                Desistir(e,
                         Mantido(", mas o arquivo temporário '" + temporario_ + "'" +
                                 (n < 0 ? "" : " (" + Quantidade(n, "byte", "bytes") + ")") + " não pôde ser apagado"));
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

    using Existencia = ClienteFtp::Existencia;
    using Renomeacao = ClienteFtp::Renomeacao;

    bool Existe(const std::string& nome) { return ftp_.Consultar(nome).existencia == Existencia::Existe; }
    // Not there, as far as the server tells (a server without SIZE tells nothing).
    bool Ausente(const std::string& nome) { return ftp_.Consultar(nome).existencia == Existencia::NaoExiste; }

    // The report's file is never removed before the new workbook has taken
    // its place. A refused rename is read by what the server then holds,
    // never by its reply's text: servers word "file exists", "permission
    // denied" and "in use" alike (FTP 550; SFTP's one "failure").
    void Publicar() {
        const Renomeacao r = ftp_.Renomear(temporario_, remoto_);
        if (r == Renomeacao::Feita) return Publicado();
        if (r == Renomeacao::NaoImplementada) return Direto();
        const std::string recusa = Capitalizar(Servidor()) + " recusou renomear o arquivo temporário '" + temporario_ +
                                   "' para '" + remoto_ + "'.";
        const std::string detalhe = ftp_.Detalhe(CURLE_QUOTE_ERROR);
        if (!Existe(temporario_)) Recusar(recusa, detalhe, NaoConfirmada());
        // Nothing under the report's name to keep: the server will not
        // rename this file for us, and the workbook goes there directly.
        if (Ausente(remoto_)) return Direto();
        // Servers that never rename over a file (OpenSSH's SFTP, some FTP
        // servers): the previous workbook steps aside under a hidden name,
        // the new one takes the name, and the previous one comes back when
        // it cannot. Refused too, and the file still there: the server
        // renames nothing at all (and one that is gone with nothing set
        // aside leaves nothing to keep either).
        if (ftp_.Renomear(remoto_, anterior_) != Renomeacao::Feita && (!Ausente(remoto_) || !Existe(anterior_)))
            return Direto();
        aParte_ = true;
        const Renomeacao troca = ftp_.Renomear(temporario_, remoto_);
        const std::string detalheTroca = ftp_.Detalhe(CURLE_QUOTE_ERROR);
        // With the name free, whatever holds it now came from the temporary file.
        if (troca != Renomeacao::Feita && !(Ausente(temporario_) && Existe(remoto_))) {
            Devolver();
            Recusar(recusa, detalhe + "; de novo, com o nome livre: " + detalheTroca, SemTemporario());
        }
        aParte_ = false;
        resultado_.situacao =
            "o servidor não renomeia por cima de um arquivo: o anterior foi renomeado para '" + anterior_ + "' e ";
        try {
            ftp_.Apagar(anterior_);
            resultado_.situacao += "apagado depois da troca";
        } catch (const ErroFtp& e) {
            // Published all the same; the user learns of the file left there.
            AnotarFalha(detalhe_, "exclusão do arquivo anterior", e);
            resultado_.situacao += "não pôde ser apagado depois da troca";
            resultado_.aviso = "A planilha foi enviada, mas o arquivo anterior ficou no " + ftp_.Servidor() +
                               " como '" + anterior_ + "' e não pôde ser apagado.";
        }
        Publicado();
    }
    void Publicado() { resultado_.certo = true; }

    // The previous workbook back under the report's name, after the new one
    // could not take it. Nothing is asked of a server gone silent, nor
    // after a stop.
    void Devolver() {
        if (!aParte_ || interrompido_ || calado_) return;
        try {
            if (ftp_.Renomear(anterior_, remoto_) == Renomeacao::Feita) aParte_ = false;
        } catch (const ErroFtp& e) {
            interrompido_ = interrompido_ || e.Interrompido();
            calado_ = calado_ || e.Silencio();
            AnotarFalha(detalhe_, "volta do arquivo anterior", e);
        }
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
        return Capitalizar(Servidor()) + " não aceita renomear arquivos" +
               (ftp_.Protocolo() == ProtocoloFtp::Sftp ? "" : " (RNFR/RNTO)") +
               ": a planilha é gravada direto com o nome do relatório, e "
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
            if (!Ausente(temporario_)) ftp_.Apagar(temporario_);
        } catch (const ErroFtp& e) {
            interrompido_ = interrompido_ || e.Interrompido();
            calado_ = calado_ || e.Silencio();
            AnotarFalha(detalhe_, "exclusão do temporário", e);
            return Situacao(anterior + ficou);
        }
        return Situacao(anterior);
    }
    std::string Situacao(const std::string& resto) const {
        if (!aParte_) return Mantido(resto);
        return "A planilha não foi enviada; o arquivo anterior foi renomeado para '" + anterior_ +
               "' para a troca e não voltou ao nome do relatório" + resto + ".";
    }

    // The rename refused, and the temporary file gone: renamed after all,
    // or removed by someone else.
    static std::string NaoConfirmada() {
        return "A planilha não foi confirmada: o arquivo temporário já não está no servidor, que pode ter ficado com "
               "a nova planilha.";
    }

    // A failure of the server or the network while renaming: the temporary
    // file may be gone because the rename took effect and only its reply
    // was lost; a previous workbook set aside goes back.
    std::string DepoisDaTroca() {
        if (!interrompido_ && !calado_) {
            try {
                if (ftp_.Consultar(temporario_).existencia == ClienteFtp::Existencia::NaoExiste && !aParte_)
                    return NaoConfirmada();
            } catch (const ErroFtp& e) {
                interrompido_ = interrompido_ || e.Interrompido();
                calado_ = calado_ || e.Silencio();
                AnotarFalha(detalhe_, "conferência do temporário", e);
            }
        }
        Devolver();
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
    const std::string anterior_;  // where the previous workbook steps aside for the swap
    const int64_t tamanhoLocal_;
    ResultadoEnvio resultado_;
    std::string detalhe_;        // what went wrong while cleaning up, for the log line
    bool interrompido_ = false;  // a stop was asked for during the clean-up
    bool calado_ = false;        // the server stopped answering: nothing more is asked of it
    bool aParte_ = false;        // the previous workbook is there, the report's name free
    bool direto_ = false;        // stored under the report's name (no rename on the server)
    bool temporarioFicou_ = false;
    bool desistiu_ = false;  // the error thrown already carries the situation
};

}  // namespace

std::string NomeAnterior(const std::string& temporario) {
    return temporario.substr(0, temporario.size() - std::string(".part").size()) + ".anterior";
}

ResultadoEnvio EnviarArquivo(ClienteFtp& ftp, const std::string& pasta, const std::string& local,
                             const std::string& remoto, int64_t tamanhoLocal) {
    return Envio(ftp, local, remoto, tamanhoLocal).Executar(pasta);
}

}  // namespace revorar
