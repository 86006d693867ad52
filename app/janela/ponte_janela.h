#pragma once
// How the pass's thread reaches the window: every panel call and message
// box becomes a call queued to the window's thread, so no widget is touched
// off that thread and the pass never waits for the window. Once the program
// is stopping nothing more is queued.
#include "app/ciclo/painel.h"
#include "historico/observador.h"
#include "platform/cancelamento.h"
#include "platform/mensagens.h"

namespace revorar {

class Conexao;
class TfrmPrincipal;
class Trabalhador;

class PainelEnfileirado : public Painel {
public:
    PainelEnfileirado(TfrmPrincipal& janela, Trabalhador& trabalhador, Conexao& conexao, Cancelamento& parada);

    void SituacaoMonitor(Situacao situacao) override;
    void MostrarPlanilha(const std::string& nome) override;
    void MostrarObservacao(const std::string& texto) override;
    // Serves the queued requests; throws Interrompido when stopping.
    void ProcessarMensagens() override;
    // Reads the list here and hands the rows to the window.
    void AtualizarGrade() override;
    void InformarResultado(const ResultadoRelatorio& resultado) override;

    // Told of the active reports the grid read (the run history); may be null.
    ObservadorCiclo* observador = nullptr;

private:
    TfrmPrincipal& janela_;
    Trabalhador& trabalhador_;
    Conexao& conexao_;
    Cancelamento& parada_;
};

// Boxes asked for by the pass, shown on the window's thread.
class MensagensEnfileiradas : public Mensagens {
public:
    MensagensEnfileiradas(TfrmPrincipal& janela, Mensagens& destino, Cancelamento& parada);
    void Mostrar(const std::string& texto, const std::string& titulo, Icone icone) override;

private:
    TfrmPrincipal& janela_;
    Mensagens& destino_;
    Cancelamento& parada_;
};

}  // namespace revorar
