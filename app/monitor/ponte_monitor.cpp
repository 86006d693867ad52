/*
 * Carries calls from the pass's thread to the Monitor: each one copies its arguments into a lambda
 * posted to the Monitor's context object, and is dropped once a stop was requested. Grid rows are
 * read here, on the pass's connection, so just the finished list crosses over. The observer calls
 * its destination directly first, even while stopping, and then posts the calls that the Monitor
 * needs too.
 */
#include "app/monitor/ponte_monitor.h"

#include <QMetaObject>
#include <optional>

#include "app/ciclo/grade.h"
#include "app/ciclo/trabalhador.h"
#include "app/monitor/monitor.h"

namespace revorar {
namespace {

// `f` runs after the caller has returned, so it must own copies of what it uses. Qt discards calls
// still queued when the context object is destroyed, which keeps the captured Monitor pointer from
// being used too late.
template <typename F>
void NoMonitor(Monitor& monitor, const Cancelamento& parada, F&& f) {
    // A stop requested after this check does not take back a call already queued.
    if (parada.Pedido()) return;
    QMetaObject::invokeMethod(monitor.Contexto(), std::forward<F>(f), Qt::QueuedConnection);
}

}  // namespace

PainelEnfileirado::PainelEnfileirado(Monitor& monitor, Trabalhador& trabalhador, Conexao& conexao, Cancelamento& parada)
    : monitor_(monitor), trabalhador_(trabalhador), conexao_(conexao), parada_(parada) {}

void PainelEnfileirado::SituacaoMonitor(Situacao situacao) {
    NoMonitor(monitor_, parada_, [m = &monitor_, situacao] { m->SituacaoMonitor(situacao); });
}

void PainelEnfileirado::MostrarPlanilha(const std::string& nome) {
    NoMonitor(monitor_, parada_, [m = &monitor_, nome] { m->MostrarPlanilha(nome); });
}

void PainelEnfileirado::MostrarObservacao(const std::string& texto) {
    NoMonitor(monitor_, parada_, [m = &monitor_, texto] { m->MostrarObservacao(texto); });
}

void PainelEnfileirado::InformarResultado(const ResultadoRelatorio& resultado) {
    NoMonitor(monitor_, parada_, [m = &monitor_, resultado] { m->InformarResultado(resultado); });
}

void PainelEnfileirado::ProcessarMensagens() {
    // Checked on both sides, because a stop can arrive while the pending requests are being
    // served.
    parada_.Verificar();
    trabalhador_.AtenderPendentes();
    parada_.Verificar();
}

void PainelEnfileirado::AtualizarGrade() {
    if (parada_.Pedido()) return;
    // Stays without a value when LerGrade throws, which the view can tell from a list with no
    // rows. If the observer throws afterwards, the rows are already stored and still go out.
    std::optional<std::vector<LinhaGrade>> linhas;
    try {
        linhas = LerGrade(conexao_);
        if (observador) {
            std::vector<RelatorioVisto> vistos;
            for (const LinhaGrade& l : *linhas) vistos.push_back({l.id, l.nome, l.proxima});
            observador->RelatoriosAtivos(vistos);
        }
    } catch (const std::exception&) {
        // Silent by design: the view decides what a failed refresh shows.
    }
    NoMonitor(monitor_, parada_, [m = &monitor_, l = std::move(linhas)] { m->MostrarGrade(l); });
}

MensagensEnfileiradas::MensagensEnfileiradas(Monitor& monitor, Mensagens& destino, Cancelamento& parada)
    : monitor_(monitor), destino_(destino), parada_(parada) {}

void MensagensEnfileiradas::Mostrar(const std::string& texto, const std::string& titulo, Icone icone) {
    // Returns before the box is shown; `destino_` is captured by pointer and must outlive the
    // queued call.
    NoMonitor(monitor_, parada_, [d = &destino_, texto, titulo, icone] { d->Mostrar(texto, titulo, icone); });
}

ObservadorEnfileirado::ObservadorEnfileirado(Monitor& monitor, ObservadorCiclo* destino, Cancelamento& parada)
    : monitor_(monitor), destino_(destino), parada_(parada) {}

void ObservadorEnfileirado::InicioTentativa(int idRelatorio, const std::string& nome, DataHora inicio) {
    if (destino_) destino_->InicioTentativa(idRelatorio, nome, inicio);
}

void ObservadorEnfileirado::FimTentativa(const Tentativa& t) {
    if (destino_) destino_->FimTentativa(t);
}

void ObservadorEnfileirado::BancoInacessivel(const std::string& nota) {
    if (destino_) destino_->BancoInacessivel(nota);
    NoMonitor(monitor_, parada_, [m = &monitor_, nota] { m->BancoInacessivel(nota); });
}

void ObservadorEnfileirado::RelatoriosAtivos(const std::vector<RelatorioVisto>& relatorios) {
    if (destino_) destino_->RelatoriosAtivos(relatorios);
}

void ObservadorEnfileirado::FimPasso(bool falhou) {
    if (destino_) destino_->FimPasso(falhou);
    NoMonitor(monitor_, parada_, [m = &monitor_, falhou] { m->FimPasso(falhou); });
}

void ObservadorEnfileirado::BancoSemResposta(int segundos) {
    if (destino_) destino_->BancoSemResposta(segundos);
}

}  // namespace revorar
