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
        std::ofstream saida(caminho_, std::ios::binary);
        saida << kConteudo;
        if (!saida.flush()) throw Erro("Não foi possível criar o arquivo de teste " + caminho_ + " nesta máquina.");
    }
    ~Sonda() {
        std::error_code ec;
        std::filesystem::remove(caminho_, ec);
    }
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
        const Relogio::time_point inicio = Relogio::now();
        try {
            ftp_.Conectar(pasta_);
        } catch (const ErroFtp& e) {
            Estagios(Desde(inicio));
            // As a delivery's note says it.
            r_.nota = std::string(e.what()) + (ftp_.Conectado() ? std::string(" ") + kMsgNadaGravado : "");
            r_.detalhe = e.Detalhe();
            ftp_.Desconectar();
            return r_;
        }
        Estagios(std::nullopt);
        try {
            Sondar();
        } catch (const ErroFtp& e) {
            Falhou(e.what() + Restos(e), e.Detalhe());
        } catch (const std::exception& e) {
            Falhou(e.what(), "");
        }
        ftp_.Desconectar();
        return r_;
    }

private:
    void Passo(const std::string& descricao, Estado estado, microseconds duracao) {
        if (passo_) passo_({descricao, estado, duracao});
    }

    // The connection's stages, each timed from the one before; a stage
    // the connection did not reach is where it failed (after `falhaEm`).
    void Estagios(std::optional<microseconds> falhaEm) {
        const ClienteFtp::Marcos& m = ftp_.MarcosDaConexao();
        const ProtocoloFtp p = ftp_.Endereco.protocolo;
        std::vector<std::pair<std::string, ClienteFtp::Marcos::Tempo>> estagios;
        estagios.emplace_back("conexão com o " + servidor_ + (p == ProtocoloFtp::Ftp ? " (sem criptografia)" : ""),
                              m.tcp);
        if (UsaTls(p)) {
            const std::string autoridades = ArquivoAutoridadesFtp();
            estagios.emplace_back("conexão segura (TLS), certificado conferido com " +
                                      (autoridades.empty() ? std::string("as autoridades do sistema") : autoridades),
                                  m.seguranca);
        } else if (p == ProtocoloFtp::Sftp) {
            estagios.emplace_back("chave do servidor conferida em " + ArquivoHostsConhecidos(), m.seguranca);
        }
        estagios.emplace_back("login como '" + ftp_.Usuario + "'", m.login);
        estagios.emplace_back("pasta '" + pasta_ + "'", m.pasta);
        microseconds antes{0};
        for (const auto& [descricao, quando] : estagios) {
            if (!quando) {
                if (falhaEm) return Passo(descricao, Estado::Falhou, std::max(microseconds(0), *falhaEm - antes));
                continue;  // reached, but not timed apart (no reply of its own)
            }
            Passo(descricao, Estado::Certo, std::max(microseconds(0), *quando - antes));
            antes = *quando;
        }
    }

    // The probe: stored, its size read back, renamed, removed.
    void Sondar() {
        const Sonda sonda;
        temporario_ = NomeTemporario("velmora-teste.txt");
        final_ = temporario_.substr(0, temporario_.size() - std::string(".part").size());
        auto t = Relogio::now();
        const std::string gravar = "gravar o arquivo de teste '" + temporario_ + "' (" +
                                   std::to_string(kConteudo.size()) + " bytes) e conferir o tamanho";
        aGravar_ = true;
        noServidor_ = temporario_;
        ftp_.Armazenar(sonda.Caminho(), temporario_);
        const int64_t tamanho = ftp_.Tamanho(temporario_);
        if (tamanho != static_cast<int64_t>(kConteudo.size())) {
            Passo(gravar, Estado::Falhou, Desde(t));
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
    const AoPasso& passo_;
    std::string servidor_;
    ResultadoTeste r_;
    std::string temporario_, final_, aApagar_;
    std::string noServidor_;  // the probe's name on the server while it may be there
    bool aGravar_ = false, etapaFalhou_ = false;
};

}  // namespace

ResultadoTeste TestarFtp(ClienteFtp& ftp, const std::string& pasta, const AoPasso& passo) {
    return Teste(ftp, pasta, passo).Executar();
}

}  // namespace revorar
