/*
 * Rehearses a delivery with a small probe file and turns the outcome into a ResultadoTeste,
 * telling each step as it ends. The connection comes first: ClienteFtp marks the time of each
 * stage, and the marks are matched against an ordered list of descriptions. The probe is then
 * stored, measured, renamed and deleted under a random name, away from the report's own file. The
 * members record which step is running and what the server may hold, so that a failure can be
 * named and cleaned up before disconnecting.
 */
#include "entrega/teste_ftp.h"

#include <filesystem>
#include <fstream>
#include <vector>

#include "entrega/canal_ftp.h"
#include "entrega/envio_arquivo.h"
#include "entrega/falhas_ftp.h"
#include "entrega/identidade_servidor.h"
#include "entrega/nome_temporario.h"
#include "platform/erro.h"

namespace revorar {
namespace {

using Estado = PassoTeste::Estado;
using Relogio = std::chrono::steady_clock;
using std::chrono::microseconds;

// Should it ever be left behind, the probe says what it is.
const std::string kConteudo = "velmora Revorar OZO: arquivo de teste do destino (--testar); pode ser apagado.\n";

microseconds Desde(Relogio::time_point t) { return std::chrono::duration_cast<microseconds>(Relogio::now() - t); }

// The probe on this machine, removed on every path.
class Sonda {
public:
    Sonda() {
        std::error_code ec;
        caminho_ = (std::filesystem::temp_directory_path(ec) / ("revorar-sonda-" + NomeTemporario("teste"))).string();
        // Binary mode keeps the line end as one byte on Windows too; the size read back from the
        // server is compared with kConteudo.size().
        std::ofstream saida(caminho_, std::ios::binary);
        saida << kConteudo;
        // A file that could not be opened fails here as well, since the stream is already in a
        // failed state.
        if (!saida.flush()) throw Erro("Não foi possível criar o arquivo de teste " + caminho_ + " nesta máquina.");
    }
    ~Sonda() {
        std::error_code ec;
        std::filesystem::remove(caminho_, ec);
    }
    // A copy's destructor would remove the file while the other object still needs it.
    Sonda(const Sonda&) = delete;
    Sonda& operator=(const Sonda&) = delete;
    const std::string& Caminho() const { return caminho_; }

private:
    std::string caminho_;
};

class Teste {
public:
    Teste(ClienteFtp& ftp, std::string pasta, const AoPasso& passo)
        : ftp_(ftp),
          pasta_(std::move(pasta)),
          passo_(passo),
          servidor_(std::string("servidor ") + NomeProtocolo(ftp.Endereco.protocolo) + " " + ftp.Endereco.host + ":" +
                    std::to_string(ftp.Porta)) {}

    ResultadoTeste Executar() {
        Estagios();
        // The callback holds `this`, and the client outlives this object, so it is taken off again
        // once Conectar has succeeded or thrown ErroFtp.
        ftp_.AoMarco = [this] { Alcancados(); };
        const Relogio::time_point inicio = Relogio::now();
        try {
            ftp_.Conectar(pasta_);
        } catch (const ErroFtp& e) {
            ftp_.AoMarco = nullptr;
            // Tells the stages whose marks were set but not yet told, so that the search below
            // starts at the first one missing.
            Alcancados();
            // The first stage not reached is where it failed.
            const microseconds falhaEm = Desde(inicio);
            const ClienteFtp::Marcos& m = ftp_.MarcosDaConexao();
            for (size_t i = emitidos_; i < estagios_.size(); ++i)
                if (!(m.*estagios_[i].second)) {
                    // Timed from the last stage reached: a failure at 900 ms after a login at 250
                    // ms shows 650 ms. The clamp keeps the difference from going below zero.
                    Passo(estagios_[i].first, Estado::Falhou, std::max(microseconds(0), falhaEm - ultimo_));
                    break;
                }
            // As a delivery's note says it.
            r_.nota = std::string(e.what()) + (ftp_.Conectado() ? std::string(" ") + kMsgNadaGravado : "");
            r_.detalhe = e.Detalhe();
            ftp_.Desconectar();
            return r_;
        }
        ftp_.AoMarco = nullptr;
        // Reached all; one without a reply of its own is not timed apart.
        const ClienteFtp::Marcos& m = ftp_.MarcosDaConexao();
        // Unlike Alcancados, this passes over a stage without a mark, which is right only because
        // Conectar succeeded. With marks at 100 ms, none and 400 ms, the third stage is told with
        // 300 ms and the second not at all.
        for (; emitidos_ < estagios_.size(); ++emitidos_) {
            const auto& quando = m.*estagios_[emitidos_].second;
            if (!quando) continue;
            Passo(estagios_[emitidos_].first, Estado::Certo, std::max(microseconds(0), *quando - ultimo_));
            ultimo_ = *quando;
        }
        try {
            Sondar();
        } catch (const ErroFtp& e) {
            // Restos may still delete the probe through this connection, so it has to run before
            // Desconectar.
            Falhou(e.what() + Restos(e), e.Detalhe());
        } catch (const std::exception& e) {
            // Other exceptions tell no failed step and start no clean-up on the server.
            Falhou(e.what(), "");
        }
        ftp_.Desconectar();
        return r_;
    }

private:
    using Marco = ClienteFtp::Marcos::Tempo ClienteFtp::Marcos::*;

    void Passo(const std::string& descricao, Estado estado, microseconds duracao) {
        // The callback may be empty; the check then runs the same, untold.
        if (passo_) passo_({descricao, estado, duracao});
    }

    // The connection's stages in their order, as the operator reads them.
    void Estagios() {
        using M = ClienteFtp::Marcos;
        // The order here must be the order in which the client reaches the stages: a failure is
        // put down to the first one without a mark. Plain FTP has three stages, FTPS and SFTP
        // four.
        const ProtocoloFtp p = ftp_.Endereco.protocolo;
        estagios_.emplace_back("conexão com o " + servidor_ + (p == ProtocoloFtp::Ftp ? " (sem criptografia)" : ""),
                               &M::tcp);
        if (UsaTls(p)) {
            const std::string autoridades = ArquivoAutoridadesFtp();
            estagios_.emplace_back("conexão segura (TLS), certificado conferido com " +
                                       (autoridades.empty() ? std::string("as autoridades do sistema") : autoridades),
                                   &M::seguranca);
        } else if (p == ProtocoloFtp::Sftp) {
            estagios_.emplace_back("chave do servidor conferida em " + ArquivoHostsConhecidos(), &M::seguranca);
        }
        estagios_.emplace_back("login como '" + ftp_.Usuario + "'", &M::login);
        estagios_.emplace_back("pasta '" + pasta_ + "'", &M::pasta);
    }

    // Each stage reached, in order, since the last one told, timed from the one before.
    void Alcancados() {
        const ClienteFtp::Marcos& m = ftp_.MarcosDaConexao();
        for (; emitidos_ < estagios_.size(); ++emitidos_) {
            const auto& quando = m.*estagios_[emitidos_].second;
            // Stops at the first gap, so a later stage is never told before an earlier one; the
            // next call goes on from the same place.
            if (!quando) return;
            Passo(estagios_[emitidos_].first, Estado::Certo, std::max(microseconds(0), *quando - ultimo_));
            ultimo_ = *quando;
        }
    }

    // The probe: stored, its size read back, renamed, removed.
    void Sondar() {
        const Sonda sonda;
        temporario_ = NomeTemporario("velmora-teste.txt");
        // Only ".part" is cut off: the final name keeps the leading dot and the random digits, so
        // it stays hidden and unique.
        final_ = temporario_.substr(0, temporario_.size() - std::string(".part").size());
        auto t = Relogio::now();
        const std::string gravar = "gravar o arquivo de teste '" + temporario_ + "' (" +
                                   std::to_string(kConteudo.size()) + " bytes) e conferir o tamanho";
        aGravar_ = true;
        // Noted before the store begins, because a transfer that breaks off may leave part of the
        // file behind.
        noServidor_ = temporario_;
        ftp_.Armazenar(sonda.Caminho(), temporario_);
        const int64_t tamanho = ftp_.Tamanho(temporario_);
        // A server that reports no size (-1) fails here too.
        if (tamanho != static_cast<int64_t>(kConteudo.size())) {
            Passo(gravar, Estado::Falhou, Desde(t));
            // This step has just been told as failed; the flag keeps Restos from telling it a
            // second time.
            etapaFalhou_ = true;
            throw ErroFtp(kMsgErroTransferencia,
                          "o servidor informou " +
                              (tamanho < 0 ? std::string("nenhum tamanho") : std::to_string(tamanho) + " bytes") +
                              " para um arquivo de " + std::to_string(kConteudo.size()));
        }
        Passo(gravar, Estado::Certo, Desde(t));
        aGravar_ = false;

        t = Relogio::now();
        std::string apagar = final_;
        // A refusal is only a warning, and the probe is deleted under its temporary name. A
        // failure thrown as ErroFtp ends the check.
        if (ftp_.Renomear(temporario_, final_) == ClienteFtp::Renomeacao::Feita) {
            noServidor_ = final_;
            Passo("renomear para '" + final_ + "'", Estado::Certo, Desde(t));
        } else {
            // A delivery then stores the workbook under the report's name directly.
            Passo("renomear para '" + final_ + "': recusado", Estado::Aviso, Desde(t));
            r_.nota = Capitalizar("o " + servidor_) + " não aceita renomear arquivos" +
                      (ftp_.Endereco.protocolo == ProtocoloFtp::Sftp ? "" : " (RNFR/RNTO)") +
                      ": a planilha é gravada direto com o nome do relatório, e quem baixar o arquivo durante o "
                      "envio pode receber uma cópia incompleta.";
            apagar = temporario_;
        }

        t = Relogio::now();
        aApagar_ = apagar;
        ftp_.Apagar(apagar);
        // Cleared only after the deletion has returned; if it throws, Restos still knows the name
        // and tries once more.
        noServidor_.clear();
        Passo("apagar '" + apagar + "'", Estado::Certo, Desde(t));
        aApagar_.clear();
        r_.certo = true;
    }

    void Falhou(const std::string& nota, const std::string& detalhe) {
        r_.certo = false;
        r_.nota = nota;
        r_.detalhe = detalhe;
    }

    // What the failed probe left: removed when the server still answers.
    std::string Restos(const ErroFtp& e) {
        // The step is worked out from the flags: storing while aGravar_ is set, deleting once
        // aApagar_ has a name, renaming in between. Its start time is not kept, hence the zero
        // duration.
        if (!etapaFalhou_) {
            const std::string etapa = aGravar_            ? "gravar o arquivo de teste '" + temporario_ + "'"
                                      : !aApagar_.empty() ? "apagar '" + aApagar_ + "'"
                                                          : "renomear para '" + final_ + "'";
            Passo(etapa, Estado::Falhou, microseconds(0));
        }
        if (noServidor_.empty()) return " Nada ficou no servidor.";
        // Nothing more is asked of a server gone silent, nor after a stop.
        bool ficou = e.Silencio() || e.Interrompido();
        if (!ficou) {
            try {
                ftp_.Apagar(noServidor_);
            } catch (const ErroFtp&) {
                try {
                    // The deletion may have failed because there was nothing to delete. Only a
                    // clear answer that the file does not exist counts as gone; an unknown one is
                    // told as possibly left.
                    ficou = ftp_.Consultar(noServidor_).existencia != ClienteFtp::Existencia::NaoExiste;
                } catch (const ErroFtp&) {
                    ficou = true;
                }
            }
        }
        if (!ficou) return " O arquivo de teste foi apagado; nada ficou no servidor.";
        return " O arquivo de teste '" + noServidor_ + "' pode ter ficado no servidor; ele pode ser apagado.";
    }

    ClienteFtp& ftp_;
    std::string pasta_;
    // A reference, not a copy: the caller's callback must live as long as this object.
    const AoPasso& passo_;
    std::string servidor_;
    ResultadoTeste r_;
    std::vector<std::pair<std::string, Marco>> estagios_;
    size_t emitidos_ = 0;     // the stages told so far
    microseconds ultimo_{0};  // when the last one told was reached
    std::string temporario_, final_, aApagar_;
    std::string noServidor_;  // the probe's name on the server while it may be there
    bool aGravar_ = false, etapaFalhou_ = false;
};

}  // namespace

// A fresh Teste for each check, since the stage counter and the flags are never reset.
ResultadoTeste TestarFtp(ClienteFtp& ftp, const std::string& pasta, const AoPasso& passo) {
    return Teste(ftp, pasta, passo).Executar();
}

}  // namespace revorar
