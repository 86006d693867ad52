#include "app/monitor/monitor.h"

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>

#include "alertas/alertas.h"
#include "app/ciclo/ciclo.h"
#include "app/ciclo/trabalhador.h"
#include "app/monitor/ajustes_em_vigor.h"
#include "app/monitor/ponte_monitor.h"
#include "app/monitor/resumo_passagem.h"
#include "app/monitor/vista.h"
#include "db/chamada_em_curso.h"
#include "platform/data_local.h"
#include "platform/erro.h"
#include "platform/programa.h"
#include "platform/progresso.h"
#include "platform/registro.h"
#include "platform/texto.h"

namespace revorar {
namespace {

// How long a stopping program gives the pass to leave: a cancelled
// statement or transfer ends well within it.
constexpr std::chrono::milliseconds kLimiteParada{2000};

// A refused setting of the delivery channels is a log line; a relay's
// password file that cannot be used ends the start-up, as the database's does.
AjustesEntrega AjustesEntregaDoInicio() {
    std::vector<std::string> avisos;
    try {
        AjustesEntrega a = AjustesEntregaDoAmbiente(avisos);
        for (const std::string& aviso : avisos) Registrar("Entregas: " + aviso);
        Registrar(LinhaEntregaEmVigor(a.email));
        return a;
    } catch (const Erro& e) {
        throw ErroInicio{e.what(), kTituloAviso, Icone::Erro};
    }
}

}  // namespace

void Monitor::MensagensLembradas::Mostrar(const std::string& texto, const std::string& titulo, Icone icone) {
    ultima = texto;
    destino_->Mostrar(texto, titulo, icone);
}

Monitor::Monitor(Dependencias dependencias) : dep_(std::move(dependencias)), lembradas_(dep_.mensagens) {
    if (!dep_.parada) paradaPropria_ = std::make_unique<Cancelamento>();
    parada_ = dep_.parada ? dep_.parada : paradaPropria_.get();
    // Before anything can fail: a start-up that fails is told too.
    if (dep_.alertas) alertas_ = std::make_unique<Alertas>(*dep_.alertas, *dep_.relogio);

    timer1_ = new QTimer(&contexto_);
    timer1_->setObjectName("Timer1");
    timer1_->setInterval(dep_.intervaloMs);
    QObject::connect(timer1_, &QTimer::timeout, &contexto_, [this] { Guardado([this] { Timer1Timer(); }); });

    vigiaBanco_ = new QTimer(&contexto_);
    vigiaBanco_->setInterval(1000);
    QObject::connect(vigiaBanco_, &QTimer::timeout, &contexto_, [this] { VigiarBanco(); });

    vigiaServico_ = new QTimer(&contexto_);
    if (const auto limite = aviso_.Vigia()) {
        // Four chances within the limit, so one late tick costs nothing.
        vigiaServico_->setInterval(static_cast<int>(std::max<long long>(limite->count() / 4000, 10)));
        QObject::connect(vigiaServico_, &QTimer::timeout, &contexto_, [this] { AlimentarVigia(); });
    }
}

Monitor::~Monitor() {
    timer1_->stop();
    vigiaBanco_->stop();
    vigiaServico_->stop();
    Parar();
}

void Monitor::Iniciar() {
    try {
        if (!dep_.credenciais) dep_.credenciais = CredenciaisDoAmbiente();
        if (!dep_.entrega) dep_.entrega = AjustesEntregaDoInicio();
        ExibirVersao();
        const std::string caminho = ObterCaminhoBanco();
        caminhoBanco_ = caminho;
        AmbienteAtualizacao ambiente;
        PrepararAmbiente preparar;
        if (dep_.prepararAmbiente)
            preparar = [&](const std::string& arquivoIniServidor) {
                ambiente = dep_.prepararAmbiente(arquivoIniServidor);
            };
        ConectarBanco(caminho, banco_, *dep_.credenciais, preparar, dep_.ajustesBanco.tempoConexaoS);
        IniciarTrabalho();
        if (dep_.atualizarAplicativo) dep_.atualizarAplicativo(ambiente, *banco_.IBD_BancoDados, lembradas_);
        CriarGrade();
        timer1_->start();
        SituacaoMonitor(Situacao::Monitorando);
        MostrarPlanilha("");
        MostrarObservacao("");
        Registrar("Monitoramento iniciado");
        aviso_.Pronto("MONITORANDO");
        if (aviso_.Vigia()) {
            progressoEm_ = std::chrono::steady_clock::now();
            vigiaServico_->start();
        }
    } catch (const ErroInicio& e) {
        // The database steps have no user interface: their box is shown here.
        lembradas_.Mostrar(e.texto, e.titulo, e.icone);
        throw FimDoPrograma{};
    } catch (const std::exception& e) {
        ErroGeral(e);
    }
}

void Monitor::ExibirVersao() {
    const std::string dataPrograma = TextoDataHoraLocal(CarimboArquivo(CaminhoPrograma()));
    const size_t n = ContarCaracteres(dataPrograma);
    const std::string versao = "Versão: " + std::string(PrimeirosCaracteres(dataPrograma, n >= 3 ? n - 3 : 0));
    const std::string ativo = "Ativo desde: " + dep_.relogio->Agora().Formatar("dd/mm/yyyy hh:nn:ss");
    if (vista_) vista_->ExibirVersao(versao, ativo);
}

void Monitor::IniciarTrabalho() {
    Conexao& conexao = *banco_.IBD_BancoDados;
    // A stop cancels the statement the pass may be waiting for.
    ganchoCancelar_ = parada_->AoPedir([&conexao] { conexao.CancelarOperacao(); });
    trabalhador_ = std::make_unique<Trabalhador>(*parada_);
    vigiaBanco_->start();
    ObservadorCiclo* historico = alertas_ ? &alertas_->Observador() : nullptr;
    observadorTrabalho_ = std::make_unique<ObservadorEnfileirado>(*this, historico, *parada_);
    painelTrabalho_ = std::make_unique<PainelEnfileirado>(*this, *trabalhador_, conexao, *parada_);
    mensagensTrabalho_ = std::make_unique<MensagensEnfileiradas>(*this, lembradas_, *parada_);
    ciclo_ = std::make_unique<CicloPublicacao>(conexao, *painelTrabalho_, *dep_.relogio, *dep_.geradores,
                                               *mensagensTrabalho_, parada_);
    ciclo_->Observador = observadorTrabalho_.get();
    if (dep_.entrega) ciclo_->Entrega = *dep_.entrega;
    painelTrabalho_->observador = observadorTrabalho_.get();
}

void Monitor::CriarGrade() {
    gradeCriada_ = true;
    if (vista_) vista_->CriarGrade();
}

void Monitor::Parar() {
    aviso_.Parando();
    timer1_->stop();
    vigiaServico_->stop();
    if (!trabalhador_) return;
    if (!trabalhador_->Parar(kLimiteParada)) {
        Registrar("A publicação não terminou a tempo; o programa termina assim mesmo");
        if (dep_.saidaForcada) dep_.saidaForcada();  // does not return
    }
    trabalhador_.reset();  // joins
    parada_->Esquecer(ganchoCancelar_);
}

void Monitor::InicioFalhou(std::chrono::milliseconds espera) {
    if (alertas_) alertas_->InicioFalhou(lembradas_.ultima, espera);
}

void Monitor::Iniciou() {
    if (alertas_) alertas_->Iniciou();
}

void Monitor::VigiarBanco() {
    using namespace std::chrono;
    const auto desde = ChamadaEmCursoDesde();
    const auto agora = steady_clock::now();
    if (!desde || agora - *desde < seconds(dep_.ajustesBanco.limiteRespostaS)) {
        ultimoAvisoBanco_.reset();
        return;
    }
    if (ultimoAvisoBanco_ && agora - *ultimoAvisoBanco_ < milliseconds(dep_.repeticaoAvisoMs)) return;
    ultimoAvisoBanco_ = agora;
    const auto parado = duration_cast<seconds>(agora - *desde).count();
    // With each note, not every second: the alerts read their state from disk.
    if (alertas_) alertas_->Observador().BancoSemResposta(static_cast<int>(parado));
    const std::string ha = parado < 120 ? std::to_string(parado) + " s" : std::to_string(parado / 60) + " min";
    const std::string texto = "O banco de dados não responde há " + ha + "; a publicação continua quando ele responder";
    MostrarObservacao(texto);
    Registrar(texto);
}

// Fed while the count of progress grows (rows, transfer bytes and replies,
// waits ticking) or nothing is to be done (the idle timer), and while a
// database call runs within the time it is given: a long statement is work,
// one past its limit is not. A request that hangs moves nothing, so the
// watchdog is left to end it.
void Monitor::AlimentarVigia() {
    using namespace std::chrono;
    if (trabalhador_ && trabalhador_->Ocioso()) MarcarProgresso();
    const auto agora = steady_clock::now();
    if (const uint64_t n = ContagemProgresso(); n != progressoVisto_) {
        progressoVisto_ = n;
        progressoEm_ = agora;
    }
    const auto limite = aviso_.Vigia().value_or(microseconds(0));
    bool vivo = agora - progressoEm_ <= limite / 2;
    if (const auto desde = ChamadaEmCursoDesde(); !vivo && desde)
        vivo = agora - *desde < seconds(dep_.ajustesBanco.limiteRespostaS);
    if (vivo) aviso_.Vivo();
}

void Monitor::NoTrabalho(std::function<void()> acao) {
    if (!trabalhador_) return;
    trabalhador_->Enfileirar([this, acao = std::move(acao)] {
        try {
            acao();
        } catch (const std::exception& e) {
            mensagensTrabalho_->Mostrar(e.what(), kTituloAplicacao, Icone::Erro);  // the general error handling
        }
    });
}

void Monitor::AguardarTrabalho() {
    if (!trabalhador_) return;
    do {
        trabalhador_->AguardarOcioso();
        QCoreApplication::processEvents();
    } while (!trabalhador_->Ocioso());
}

// A tick that finds a pass running is dropped by the cycle, at the pass's
// next message point.
void Monitor::Timer1Timer() {
    NoTrabalho([this] { ciclo_->Timer1Timer(); });
}

std::unique_ptr<TesteEmCurso> Monitor::TestarDestino(int idRelatorio, TesteEmCurso::Retornos retornos) {
    if (caminhoBanco_.empty() || !dep_.credenciais || !dep_.entrega) {
        ResultadoTeste r;
        r.nota = "O monitor não chegou ao banco de dados no início: o destino não pode ser lido.";
        if (retornos.aoFim) retornos.aoFim(r);
        return nullptr;
    }
    return std::make_unique<TesteEmCurso>(
        TesteEmCurso::Banco{caminhoBanco_, *dep_.credenciais, dep_.ajustesBanco.tempoConexaoS}, *dep_.entrega,
        idRelatorio, std::move(retornos));
}

void Monitor::PublicarAgora(int idRelatorio) {
    if (!ciclo_) {
        lembradas_.Mostrar(kMsgNenhumaPlanilha, kTituloAviso, Icone::Aviso);  // start-up cut short
        return;
    }
    NoTrabalho([this, idRelatorio] { ciclo_->btnPublicarClick(idRelatorio); });
}

void Monitor::AtualizarGrade() {
    if (!gradeCriada_) return;  // start-up was cut short before the grid existed
    NoTrabalho([this] { painelTrabalho_->AtualizarGrade(); });
}

void Monitor::ErroGeral(const std::exception& e) { lembradas_.Mostrar(e.what(), kTituloAplicacao, Icone::Erro); }

void Monitor::Guardado(const std::function<void()>& acao) {
    try {
        acao();
    } catch (const std::exception& e) {
        ErroGeral(e);
    }
}

void Monitor::SituacaoMonitor(Situacao situacao) {
    if (vista_) vista_->SituacaoMonitor(situacao);
}

void Monitor::MostrarPlanilha(const std::string& nome) {
    if (vista_) vista_->MostrarPlanilha(nome);
}

void Monitor::MostrarObservacao(const std::string& texto) {
    if (vista_) vista_->MostrarObservacao(texto);
}

void Monitor::MostrarGrade(const std::optional<std::vector<LinhaGrade>>& linhas) {
    if (!gradeCriada_) return;
    if (linhas) {
        ativos_.clear();
        for (const LinhaGrade& l : *linhas) ativos_.push_back(l.id);
        falhas_.ManterApenas(ativos_);
    }
    if (vista_) vista_->MostrarGrade(linhas);
}

void Monitor::InformarResultado(const ResultadoRelatorio& resultado) {
    falhas_.Anotar(resultado);
    if (vista_) vista_->InformarResultado(resultado);
}

void Monitor::BancoInacessivel(const std::string& nota) { semBanco_ = nota; }

void Monitor::FimPasso(bool /*falhou*/) {
    // The grid the pass read at its end arrived before this (one queue).
    std::string estado = semBanco_.empty() ? ResumoPassagem(ativos_.size(), falhas_.Nomes(ativos_)) : semBanco_;
    semBanco_.clear();
    aviso_.Estado(estado);
}

}  // namespace revorar
