#include "app/ciclo/ciclo.h"

#include <exception>
#include <filesystem>

#include "app/ciclo/horario.h"
#include "app/ciclo/periodo.h"
#include "db/conexao.h"
#include "db/consulta.h"
#include "db/erro_banco.h"
#include "platform/programa.h"
#include "platform/registro.h"
#include "platform/texto.h"

namespace revorar {
namespace {

// The report; the file and what it holds come with the workbook.
PedidoEntrega PedidoDe(const Relatorio& r) {
    PedidoEntrega p;
    p.idRelatorio = r.id;
    p.relatorio = r.nome;
    return p;
}

ColunasDestino ColunasDe(const Relatorio& r) {
    return {.servidor = r.servidorFtp,
            .porta = r.portaFtp,
            .usuario = r.usuarioFtp,
            .senha = r.senhaFtp,
            .pasta = r.pastaFtp};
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

// Forgets the report's destination on every path out of its row: the next
// report, or settings changed meanwhile, read theirs anew.
struct Esquecer {
    std::unique_ptr<Canal>& canal;
    ~Esquecer() { canal.reset(); }
};

}  // namespace

std::string SqlRelatoriosAtivos() {
    return " select ID_RELATORIO, NM_RELATORIO, ID_USUARIO, DT_CRIACAO, ST_EXIGIR_CATEGORIA, ST_ATIVO, "
           "HO_PUBLICACAO, ID_EMPRESA, QT_MESES_PUBLICACAO, DS_PASTA_FTP, DS_SERVIDOR_FTP, DS_USUARIO_FTP, "
           "DS_SENHA_FTP, NO_PORTA_FTP, DH_ULTIMA_PUBLIC, DH_PROXIMA_PUBLIC, ID_TP_RELATORIO from tab_relatorio "
           "where st_ativo = " +
           LiteralSql("S") + " order by NM_RELATORIO";
}

// Makes the report due at once by the database server's clock, not by this machine's.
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
    // The date goes in as text, day first and cut to whole seconds: 5 March 2024 at 08:30 becomes
    // '05.03.2024 08:30:00'.
    return std::string(" update tab_relatorio set dh_proxima_public = ") + "'" +
           proxima.Formatar("dd.mm.yyyy hh:nn:ss") + "'" + "," + " dh_ultima_public = current_timestamp" +
           " where id_relatorio = " + std::to_string(idRelatorio);
}

CicloPublicacao::CicloPublicacao(Conexao& conexao, Painel& painel, Relogio& relogio, const TabelaGeradores& geradores,
                                 Mensagens& mensagens, Cancelamento* parada)
    : conexao_(conexao),
      painel_(painel),
      relogio_(relogio),
      geradores_(geradores),
      mensagens_(mensagens),
      parada_(parada) {}

void CicloPublicacao::Aguardar(int milissegundos) {
    relogio_.Aguardar(milissegundos);
    // Looked at right after the wait, so that each pause in a pass is also a point where a stop
    // can take hold.
    if (parada_) parada_->Verificar();
}

void CicloPublicacao::Timer1Timer() {
    // Unlike a click, a tick during a pass is dropped and does not ask for another one.
    if (emAndamento_) return;  // the running pass covers this minute
    PublicarRelatorios();
}

void CicloPublicacao::btnPublicarClick(int idRelatorio) {
    if (idRelatorio == 0) {
        mensagens_.Mostrar(kMsgNenhumaPlanilha, kTituloAviso, Icone::Aviso);
        return;
    }
    // Committed before the pass starts, so that its query already finds the report due. If this
    // throws, no pass is started.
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
            Anotar("Publicação interrompida: " + TextoDoErro(e));
            if (Observador) Observador->FimPasso(true);  // the heartbeat says it failed
            if (!primeiro) primeiro = std::current_exception();
        }
    } while (pendente_);
    if (primeiro) std::rethrow_exception(primeiro);
}

void CicloPublicacao::Observar(const std::string& texto, bool registrar) {
    painel_.MostrarObservacao(texto);
    // An empty text clears the panel but keeps the note, which Resultado still needs. `registrar`
    // is false where the caller writes a log line of its own.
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
        Observar("Sem conexão com o banco de dados: " + TextoDoErro(e));
        if (Observador) Observador->BancoInacessivel(notaRelatorio_);
        return false;
    }
    Anotar("Conexão com o banco de dados refeita");
    return true;
}

void CicloPublicacao::Passo() {
    relatorioAtual_.clear();
    ultimaFalha_.clear();
    falhouNoPasso_ = false;
    // FimPasso is not called here: BancoInacessivel has already told the observer, and Vigia takes
    // a FimPasso as proof that the database answered, which would restart its count of the outage.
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
        // Reset for each row; otherwise the note or the schedule of the previous report would pass
        // for this one's result.
        notaRelatorio_.clear();
        agendado_ = false;
        tentativa_ = Tentativa{};
        tentativa_.nome = nome;
        tentativa_.inicio = relogio_.Agora();
        // The stage is moved on as the work advances, and Resultado derives the kind of failure
        // from it.
        tentativa_.etapa = "verificação";
        painel_.ProcessarMensagens();
        Publicar(LerRelatorio(q, i));
    }
    relatorioAtual_.clear();
    Aguardar(3000);
    painel_.SituacaoMonitor(Situacao::Monitorando);
    painel_.AtualizarGrade();
    painel_.MostrarPlanilha("");
    // A failure stays in sight until the next pass; a clean pass leaves nothing.
    painel_.MostrarObservacao(ultimaFalha_);
    // One failed report is enough to make the pass count as failed, whatever the others did.
    if (Observador) Observador->FimPasso(falhouNoPasso_);
}

void CicloPublicacao::Recusar(const Relatorio& relatorio, const std::string& nota, bool informar) {
    Observar(nota);
    // With `informar` false the note is shown and logged, but no attempt is recorded. A wrongly
    // configured report thus does not add failures at every pass before it is due.
    if (informar) Resultado(relatorio.id);
    painel_.ProcessarMensagens();
}

const Canal& CicloPublicacao::DestinoDe(const Relatorio& r) {
    ColunasDestino colunas = ColunasDe(r);
    if (!canal_ || colunas != colunasCanal_) {
        canal_ = LerDestino(colunas, Entrega);
        colunasCanal_ = std::move(colunas);
    }
    return *canal_;
}

void CicloPublicacao::Publicar(const Relatorio& r) {
    tentativa_.idRelatorio = r.id;
    periodo_.reset();
    const Esquecer esquecer{canal_};
    // The fetched row keeps its empty value, which reads as day zero: due.
    const auto devido = [&] { return !(relogio_.Agora() < r.proximaPublicacao); };
    const TipoRelatorio& tipo = geradores_.Para(r.tipo);
    if (!r.meses && tipo.porPeriodo) return Recusar(r, kMsgFaltouMeses, devido());
    // What the report's channel needs of the row (FTP: the five columns).
    if (const std::string falta = DestinoDe(r).Falta(); !falta.empty()) return Recusar(r, falta, devido());
    if (r.semProximaPublicacao) {
        try {
            tentativa_.etapa = "agendamento imediato";
            AgendarPublicacaoImediata(r.id);
        } catch (const std::exception& e) {
            // A row an ERP user holds locked, or one deleted meanwhile:
            // this report waits for the next pass, the others go on.
            return Recusar(r, TextoDoErro(e), true);
        }
    }
    if (!devido()) {
        painel_.ProcessarMensagens();
        return;
    }
    // A destination delivery would refuse costs no build.
    std::string recusa;
    try {
        recusa = DestinoDe(r).Recusa(PedidoDe(r));
    } catch (const std::exception& e) {
        recusa = TextoDoErro(e);
    }
    if (!recusa.empty()) return Recusar(r, recusa, true);

    painel_.SituacaoMonitor(Situacao::GerandoPlanilha);
    Anotar("Relatório '" + r.nome + "': gerando a planilha");
    tentativa_.etapa = "geração";
    if (Observador) Observador->InicioTentativa(r.id, r.nome, tentativa_.inicio);
    try {
        painel_.ProcessarMensagens();
        const Periodo p = tipo.porPeriodo ? CalcularPeriodo(relogio_.Agora(), *r.meses) : Periodo{};
        if (tipo.porPeriodo) periodo_ = PeriodoEntrega{p.inicio, p.fim};
        const PlanilhaGerada gerada = tipo.gerar(r, p, conexao_, relogio_.Agora());
        tentativa_.linhas = gerada.linhas;
        EnviarPlanilhaFTP(r, gerada.caminho);
    } catch (const std::exception& e) {
        if (parada_ && parada_->Pedido()) {
            // Cut short by the program's end, not a failure of the report.
            Anotar("Relatório '" + r.nome + "': interrompido pelo encerramento do programa; continua pendente (" +
                   TextoDoErro(e) + ")");
            if (Observador) {
                tentativa_.fim = relogio_.Agora();
                tentativa_.desfecho = Desfecho::Interrompido;
                tentativa_.nota = TextoDoErro(e);
                Observador->FimTentativa(tentativa_);
            }
            throw Interrompido{};
        }
        Observar(TextoDoErro(e));
        Resultado(r.id);
        return;  // still due: tried again at the next pass
    }
    Resultado(r.id);
    painel_.ProcessarMensagens();
}

void CicloPublicacao::Resultado(int idRelatorio) {
    ResultadoRelatorio r;
    r.idRelatorio = idRelatorio;
    r.nome = relatorioAtual_;
    // The committed schedule is the only sign of success. A file that was sent but not rescheduled
    // still counts as failed, because the report remains due.
    r.falhou = !agendado_;
    r.quando = relogio_.Agora();
    // An upload that ends without a schedule and without a note still left the report due.
    if (r.falhou) r.nota = notaRelatorio_.empty() ? kMsgNaoEnviada : notaRelatorio_;
    if (r.falhou) ultimaFalha_ = r.nota;
    Tentativa& t = tentativa_;
    t.fim = r.quando;
    t.nota = r.nota;
    // The stage reached decides the outcome: stopped at "verificação" it is Recusado, at "envio"
    // or "agendamento" FalhaEnvio, and at "geração", for instance when no workbook came out,
    // FalhaGeracao.
    if (!r.falhou) {
        t.desfecho = Desfecho::Publicado;
        t.etapa.clear();
    } else if (t.etapa == "verificação") t.desfecho = Desfecho::Recusado;
    else if (t.etapa == "envio" || t.etapa == "agendamento") t.desfecho = Desfecho::FalhaEnvio;
    else t.desfecho = Desfecho::FalhaGeracao;
    falhouNoPasso_ = falhouNoPasso_ || r.falhou;
    r.tentativa = t;
    painel_.InformarResultado(r);
    if (Observador) Observador->FimTentativa(t);
}

void CicloPublicacao::AgendarPublicacaoImediata(int idRelatorio) {
    Consulta q(conexao_);
    q.Executar(SqlPublicacaoImediata(idRelatorio));
    // Committed at once, so that the date stands whatever happens later in the pass.
    q.CommitRetaining();
}

void CicloPublicacao::EnviarPlanilhaFTP(const Relatorio& lido, const std::string& arquivo) {
    // The row as it stands now: an ERP user may have changed the
    // destination or the hour while the workbook was built.
    Relatorio relatorio = lido;
    {
        Consulta q(conexao_);
        q.Abrir(SqlRelatorioParaEnvio(lido.id));
        if (q.Linhas() == 0) return;  // deleted meanwhile: nothing to publish
        LerColunasDeEnvio(q, 0, relatorio);
    }
    // A workbook built under a name the row no longer has is not the
    // report's file; the next pass builds it under the new one.
    if (arquivo.empty() || std::filesystem::path(arquivo).stem() != relatorio.nome || !ArquivoExiste(arquivo))
        return;  // stays due; nothing shown
    PedidoEntrega pedido = PedidoDe(relatorio);
    pedido.arquivo = arquivo;
    pedido.nomeArquivo = NomeDe(arquivo);
    pedido.periodo = periodo_;
    pedido.linhas = tentativa_.linhas;
    pedido.gerada = relogio_.Agora();
    const Canal& canal = DestinoDe(relatorio);
    std::string recusa = canal.Falta();
    if (recusa.empty()) recusa = canal.Recusa(pedido);
    if (!recusa.empty()) {
        Observar(recusa, false);
        return Anotar("Envio do relatório " + std::to_string(relatorio.id) + " ('" + relatorio.nome +
                      "'): falhou: " + recusa);
    }

    painel_.SituacaoMonitor(Situacao::EnviandoParaFtp);
    OpcoesEntrega opcoes;
    if (parada_) opcoes.interromper = [p = parada_] { return p->Pedido(); };
    tentativa_.etapa = "envio";
    const ResultadoEntrega resultado = canal.Entregar(pedido, opcoes);
    tentativa_.bytes = resultado.bytes;
    tentativa_.protocolo = resultado.protocolo;
    tentativa_.servidor = resultado.destino;

    if (!resultado.nota.empty()) Observar(resultado.nota, false);
    if (resultado.desfecho == DesfechoEntrega::Falhou) return Anotar(resultado.Linha());
    painel_.ProcessarMensagens();
    if (!resultado.Enviado()) return Anotar(resultado.Linha());
    try {
        tentativa_.etapa = "agendamento";
        const DataHora hora = LerHoraPublicacao(relatorio.horaPublicacao);
        AgendarProximaPublicacao(relatorio.id, DataHora::DeTicks(relogio_.Agora().Data().Ticks() + hora.Ticks()));
    } catch (const std::exception& e) {
        Observar(TextoDoErro(e), false);
        return Anotar(resultado.registro + "enviado, mas não reagendado: " + TextoDoErro(e));
    }
    Anotar(resultado.Linha());
}

void CicloPublicacao::AgendarProximaPublicacao(int idRelatorio, DataHora proxima) {
    const DataHora t = AjustarProximaPublicacao(relogio_.Agora(), proxima);
    Consulta q(conexao_);
    q.Executar(SqlProximaPublicacao(idRelatorio, t));
    q.CommitRetaining();
    // Set only after the commit; if the update or the commit throws, it stays false and the report
    // is reported as failed.
    agendado_ = true;
}

}  // namespace revorar
