#include "app/ciclo/ciclo.h"

#include <cstdint>
#include <exception>

#include "app/ciclo/horario.h"
#include "app/ciclo/periodo.h"
#include "db/conexao.h"
#include "db/consulta.h"
#include "entrega/envio_arquivo.h"
#include "platform/arquivo_exclusivo.h"
#include "platform/programa.h"
#include "platform/registro.h"
#include "platform/texto.h"
#include "sheet/moldura.h"

namespace revorar {
namespace {

bool Vazio(const Campo& c) { return c.ComoTexto().empty(); }

int Inteiro32(const Campo& c) {
    const int64_t v = c.ComoInteiro();
    if (v < INT32_MIN || v > INT32_MAX) throw Erro("'" + c.ComoTexto() + "' não é um valor inteiro válido");
    return static_cast<int>(v);
}

void Anotar(std::string_view linha) { Registrar(std::string(linha)); }

// Leaves the running mark on every path out of the pass loop.
struct Marca {
    bool& valor;
    explicit Marca(bool& v) : valor(v) { valor = true; }
    ~Marca() { valor = false; }
    Marca(const Marca&) = delete;  // a copy would clear the flag early
    Marca& operator=(const Marca&) = delete;
};

}  // namespace

std::string SqlRelatoriosAtivos() {
    return " select ID_RELATORIO, NM_RELATORIO, ID_USUARIO, DT_CRIACAO, ST_EXIGIR_CATEGORIA, ST_ATIVO, "
           "HO_PUBLICACAO, ID_EMPRESA, QT_MESES_PUBLICACAO, DS_PASTA_FTP, DS_SERVIDOR_FTP, DS_USUARIO_FTP, "
           "DS_SENHA_FTP, NO_PORTA_FTP, DH_ULTIMA_PUBLIC, DH_PROXIMA_PUBLIC, ID_TP_RELATORIO from tab_relatorio "
           "where st_ativo = " +
           LiteralSql("S") + " order by NM_RELATORIO";
}

std::string SqlPublicacaoImediata(int idRelatorio) {
    return " update tab_relatorio set dh_proxima_public = current_timestamp where id_relatorio = " +
           std::to_string(idRelatorio);
}

std::string SqlRelatorioParaEnvio(int idRelatorio) {
    return " select ID_RELATORIO, NM_RELATORIO, HO_PUBLICACAO,  DS_PASTA_FTP, DS_SERVIDOR_FTP, DS_USUARIO_FTP, "
           "DS_SENHA_FTP, NO_PORTA_FTP from tab_relatorio where id_relatorio = " +
           std::to_string(idRelatorio);
}

std::string SqlProximaPublicacao(int idRelatorio, DataHora proxima) {
    return std::string(" update tab_relatorio set dh_proxima_public = ") + "'" +
           proxima.Formatar("dd.mm.yyyy hh:nn:ss") + "'" + "," + " dh_ultima_public = current_timestamp" +
           " where id_relatorio = " + std::to_string(idRelatorio);
}

CicloPublicacao::CicloPublicacao(Conexao& conexao, Painel& painel, Relogio& relogio, Geradores& geradores,
                                 Mensagens& mensagens, Cancelamento* parada)
    : conexao_(conexao),
      painel_(painel),
      relogio_(relogio),
      geradores_(geradores),
      mensagens_(mensagens),
      parada_(parada) {}

void CicloPublicacao::Aguardar(int milissegundos) {
    relogio_.Aguardar(milissegundos);
    if (parada_) parada_->Verificar();
}

void CicloPublicacao::Timer1Timer() {
    if (emAndamento_) return;  // the running pass covers this minute
    PublicarRelatorios();
}

void CicloPublicacao::btnPublicarClick(int idRelatorio) {
    if (idRelatorio == 0) {
        mensagens_.Mostrar(kMsgNenhumaPlanilha, kTituloAviso, Icone::Aviso);
        return;
    }
    AgendarPublicacaoImediata(idRelatorio);
    painel_.AtualizarGrade();
    PublicarRelatorios();
}

void CicloPublicacao::PublicarRelatorios() {
    if (emAndamento_) {
        pendente_ = true;
        return;
    }
    Marca marca(emAndamento_);
    std::exception_ptr primeiro;
    do {
        pendente_ = false;
        try {
            Passo();
        } catch (const std::exception& e) {
            Anotar(std::string("Publicação interrompida: ") + e.what());
            if (!primeiro) primeiro = std::current_exception();
        }
    } while (pendente_);
    if (primeiro) std::rethrow_exception(primeiro);
}

void CicloPublicacao::Observar(const std::string& texto, bool registrar) {
    painel_.MostrarObservacao(texto);
    if (!texto.empty()) notaRelatorio_ = texto;
    if (texto.empty() || !registrar) return;
    if (relatorioAtual_.empty()) Anotar(texto);
    else Anotar("Relatório '" + relatorioAtual_ + "': " + texto);
}

bool CicloPublicacao::ConexaoPronta() {
    // A restarted server or a lost network leaves a dead attachment; attach
    // again once per pass. A database that is shut down refuses the new
    // attachment: that is reported and tried again at the next pass.
    const Conexao::Estado estado = conexao_.Verificar();
    if (estado == Conexao::Estado::Viva) return true;
    Anotar(estado == Conexao::Estado::Desligada ? "O banco de dados foi desligado; conectando de novo"
                                                : "A conexão com o banco de dados caiu; conectando de novo");
    try {
        conexao_.Reanexar();
    } catch (const std::exception& e) {
        relatorioAtual_.clear();
        Observar(std::string("Sem conexão com o banco de dados: ") + e.what());
        return false;
    }
    Anotar("Conexão com o banco de dados refeita");
    return true;
}

void CicloPublicacao::Passo() {
    relatorioAtual_.clear();
    if (!ConexaoPronta()) return;  // the note stays until the next pass
    Consulta q(conexao_);
    q.Abrir(SqlRelatoriosAtivos());
    for (size_t i = 0; i < q.Linhas(); ++i) {
        Aguardar(3000);
        painel_.SituacaoMonitor(Situacao::Monitorando);
        const std::string nome = q.Valor(i, "NM_RELATORIO").ComoTexto();
        relatorioAtual_ = nome;
        painel_.MostrarPlanilha(nome);
        painel_.MostrarObservacao("");
        notaRelatorio_.clear();
        agendado_ = false;
        painel_.ProcessarMensagens();

        const int id = Inteiro32(q.Valor(i, "ID_RELATORIO"));
        // The fetched row keeps its empty value, which reads as day zero: due.
        const auto devido = [&] { return !(relogio_.Agora() < q.Valor(i, "DH_PROXIMA_PUBLIC").ComoDataHora()); };
        const int tipo = Inteiro32(q.Valor(i, "ID_TP_RELATORIO"));
        if (Vazio(q.Valor(i, "QT_MESES_PUBLICACAO")) && tipo == 1) {
            Observar(kMsgFaltouMeses);
            if (devido()) Resultado(id);
            painel_.ProcessarMensagens();
            continue;
        }
        bool faltaFtp = false;
        for (const char* coluna : {"DS_PASTA_FTP", "DS_SERVIDOR_FTP", "DS_USUARIO_FTP", "DS_SENHA_FTP", "NO_PORTA_FTP"})
            if (Vazio(q.Valor(i, coluna))) {
                faltaFtp = true;
                break;
            }
        if (faltaFtp) {
            Observar(kMsgFaltouFtp);
            if (devido()) Resultado(id);
            painel_.ProcessarMensagens();
            continue;
        }
        if (Vazio(q.Valor(i, "DH_PROXIMA_PUBLIC"))) {
            try {
                AgendarPublicacaoImediata(id);
            } catch (const std::exception& e) {
                // A row an ERP user holds locked, or one deleted meanwhile:
                // this report waits for the next pass, the others go on.
                Observar(e.what());
                Resultado(id);
                painel_.ProcessarMensagens();
                continue;
            }
        }
        if (!devido()) {
            painel_.ProcessarMensagens();
            continue;
        }

        painel_.SituacaoMonitor(Situacao::GerandoPlanilha);
        Anotar("Relatório '" + nome + "': gerando a planilha");
        try {
            painel_.ProcessarMensagens();
            if (tipo == 1) {
                const Periodo p = CalcularPeriodo(relogio_.Agora(), q.Valor(i, "QT_MESES_PUBLICACAO").ComoInteiro());
                geradores_.GerarRelatorioVendas(id, Inteiro32(q.Valor(i, "ID_EMPRESA")), p.inicio, p.fim, conexao_);
            } else {
                // Named after the report, so the upload finds the file under
                // whatever name the report has.
                geradores_.GerarPlanilhaProdutosVenda(nome, conexao_);
            }
            EnviarPlanilhaFTP(id);
        } catch (const std::exception& e) {
            if (parada_ && parada_->Pedido()) {
                // Cut short by the program's end, not a failure of the report.
                Anotar("Relatório '" + nome + "': interrompido pelo encerramento do programa; continua pendente (" +
                       e.what() + ")");
                throw Interrompido{};
            }
            Observar(e.what());
            Resultado(id);
            continue;  // still due: tried again at the next pass
        }
        Resultado(id);
        painel_.ProcessarMensagens();
    }
    relatorioAtual_.clear();
    Aguardar(3000);
    painel_.SituacaoMonitor(Situacao::Monitorando);
    painel_.AtualizarGrade();
    painel_.MostrarPlanilha("");
    painel_.MostrarObservacao("");
}

void CicloPublicacao::Resultado(int idRelatorio) {
    ResultadoRelatorio r;
    r.idRelatorio = idRelatorio;
    r.falhou = !agendado_;
    r.quando = relogio_.Agora();
    // An upload that ends without a schedule and without a note still left the report due.
    if (r.falhou) r.nota = notaRelatorio_.empty() ? kMsgNaoEnviada : notaRelatorio_;
    painel_.InformarResultado(r);
}

void CicloPublicacao::AgendarPublicacaoImediata(int idRelatorio) {
    Consulta q(conexao_);
    q.Executar(SqlPublicacaoImediata(idRelatorio));
    q.CommitRetaining();
}

int64_t CicloPublicacao::TamanhoArquivo(const std::string& caminho) { return TamanhoArquivoExclusivo(caminho); }

void CicloPublicacao::EnviarPlanilhaFTP(int idRelatorio) {
    Consulta q(conexao_);
    q.Abrir(SqlRelatorioParaEnvio(idRelatorio));
    const std::string nome = q.Valor(0, "NM_RELATORIO").ComoTexto();
    // A name that is no single file name names no file here: nothing is sent.
    if (!NomePlanilhaValido(nome)) return;
    const std::string local = CaminhoPlanilha(nome);
    if (!ArquivoExiste(local)) return;  // stays due; nothing shown

    painel_.SituacaoMonitor(Situacao::EnviandoParaFtp);
    const int64_t tamanhoLocal = TamanhoArquivo(local);
    const std::string remoto = NomeDe(local);

    ClienteFtp ftp(Tempos);  // one connection per upload, closed on every path
    // A stopping program abandons the transfer instead of sitting out its timeouts.
    if (parada_) ftp.Interromper = [p = parada_] { return p->Pedido(); };
    ftp.Host = q.Valor(0, "DS_SERVIDOR_FTP").ComoTexto();
    ftp.Usuario = q.Valor(0, "DS_USUARIO_FTP").ComoTexto();
    ftp.Senha = q.Valor(0, "DS_SENHA_FTP").ComoTexto();
    ftp.Porta = Inteiro32(q.Valor(0, "NO_PORTA_FTP"));
    const std::string pasta = q.Valor(0, "DS_PASTA_FTP").ComoTexto();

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
        if (!resultado.certo) Observar(kMsgErroTransferencia, false);
        else if (!resultado.aviso.empty()) Observar(resultado.aviso, false);
        painel_.ProcessarMensagens();
        if (!resultado.certo) {
            Anotar(envio + "falhou: o servidor informou " + std::to_string(resultado.tamanhoRemoto) + " bytes; " +
                   resultado.situacao);
            return;
        }
        enviado = true;
        const DataHora hora = LerHoraPublicacao(q.Valor(0, "HO_PUBLICACAO").ComoTexto());
        AgendarProximaPublicacao(idRelatorio, DataHora::DeTicks(relogio_.Agora().Data().Ticks() + hora.Ticks()));
        Anotar(envio + "enviado" + (resultado.situacao.empty() ? "" : " (" + resultado.situacao + ")"));
    } catch (const std::exception& e) {
        ftp.Desconectar();
        Observar(e.what(), false);
        // curl's and the server's own words are for the log only.
        const auto* ftpErro = dynamic_cast<const ErroFtp*>(&e);
        const std::string detalhe = ftpErro && !ftpErro->Detalhe().empty() ? " (" + ftpErro->Detalhe() + ")" : "";
        Anotar(envio + (enviado ? "enviado, mas não reagendado: " : "falhou: ") + e.what() + detalhe);
    }
}

void CicloPublicacao::AgendarProximaPublicacao(int idRelatorio, DataHora proxima) {
    const DataHora t = AjustarProximaPublicacao(relogio_.Agora(), proxima);
    Consulta q(conexao_);
    q.Executar(SqlProximaPublicacao(idRelatorio, t));
    q.CommitRetaining();
    agendado_ = true;
}

}  // namespace revorar
