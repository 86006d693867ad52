/*
 * Carries the pass's calls to the window's event loop as queued functions that hold copies of
 * their arguments. Requests going the other way wait in the worker's queue until
 * ProcessarMensagens runs them. Both directions consult the same stop request.
 */
#include "app/janela/ponte_janela.h"

#include <QMetaObject>
#include <optional>

#include "app/ciclo/grade.h"
#include "app/ciclo/trabalhador.h"
#include "app/janela/tfrm_principal.h"

namespace revorar {
namespace {

// The function runs after the caller has returned, so it must capture values, not references to
// locals. The stop is tested only when queueing: a call already queued can still run.
template <typename F>
void NaJanela(TfrmPrincipal& janela, const Cancelamento& parada, F&& f) {
    if (parada.Pedido()) return;
    QMetaObject::invokeMethod(&janela, std::forward<F>(f), Qt::QueuedConnection);
}

}  // namespace

PainelEnfileirado::PainelEnfileirado(TfrmPrincipal& janela, Trabalhador& trabalhador, Conexao& conexao,
                                     Cancelamento& parada)
    : janela_(janela), trabalhador_(trabalhador), conexao_(conexao), parada_(parada) {}

void PainelEnfileirado::SituacaoMonitor(Situacao situacao) {
    NaJanela(janela_, parada_, [j = &janela_, situacao] { j->SituacaoMonitor(situacao); });
}

void PainelEnfileirado::MostrarPlanilha(const std::string& nome) {
    NaJanela(janela_, parada_, [j = &janela_, nome] { j->MostrarPlanilha(nome); });
}

void PainelEnfileirado::MostrarObservacao(const std::string& texto) {
    NaJanela(janela_, parada_, [j = &janela_, texto] { j->MostrarObservacao(texto); });
}

void PainelEnfileirado::InformarResultado(const ResultadoRelatorio& resultado) {
    NaJanela(janela_, parada_, [j = &janela_, resultado] { j->InformarResultado(resultado); });
}

void PainelEnfileirado::ProcessarMensagens() {
    // The first check keeps queued tasks from starting after a stop; the second catches a stop
    // asked while they ran.
    parada_.Verificar();
    trabalhador_.AtenderPendentes();
    parada_.Verificar();
}

void PainelEnfileirado::AtualizarGrade() {
    if (parada_.Pedido()) return;
    // Empty means the read failed, which the window can tell from a list with no rows. If only the
    // observer throws, the rows already read are still sent.
    std::optional<std::vector<LinhaGrade>> linhas;
    try {
        linhas = LerGrade(conexao_);
        if (observador) {
            std::vector<RelatorioVisto> vistos;
            for (const LinhaGrade& l : *linhas) vistos.push_back({l.id, l.nome, l.proxima});
            observador->RelatoriosAtivos(vistos);
        }
    } catch (const std::exception&) {
        // Silent by design: the window decides what a failed refresh shows.
    }
    NaJanela(janela_, parada_, [j = &janela_, l = std::move(linhas)] { j->MostrarGrade(l); });
}

MensagensEnfileiradas::MensagensEnfileiradas(TfrmPrincipal& janela, Mensagens& destino, Cancelamento& parada)
    : janela_(janela), destino_(destino), parada_(parada) {}

void MensagensEnfileiradas::Mostrar(const std::string& texto, const std::string& titulo, Icone icone) {
    // Returns before the box is seen, so destino_ must outlive the queued call.
    NaJanela(janela_, parada_, [d = &destino_, texto, titulo, icone] { d->Mostrar(texto, titulo, icone); });
}

}  // namespace revorar
