#pragma once
// How the pass's thread reaches the Monitor: every panel call, message box
// and pass's end becomes a call queued to the Monitor's thread (the event
// loop's), so the pass never waits for it and no widget of a view is
// touched off that thread. Once the program is stopping nothing more is
// queued.
#include "app/ciclo/painel.h"
#include "historico/observador.h"
#include "platform/cancelamento.h"
#include "platform/mensagens.h"

namespace revorar {

class Conexao;
class Monitor;
class Trabalhador;

class PainelEnfileirado : public Painel {
public:
    PainelEnfileirado(Monitor& monitor, Trabalhador& trabalhador, Conexao& conexao, Cancelamento& parada);

    void SituacaoMonitor(Situacao situacao) override;
    void MostrarPlanilha(const std::string& nome) override;
    void MostrarObservacao(const std::string& texto) override;
    // Serves the queued requests; throws Interrompido when stopping.
    void ProcessarMensagens() override;
    // Reads the list here and hands the rows to the Monitor.
    void AtualizarGrade() override;
    void InformarResultado(const ResultadoRelatorio& resultado) override;

    // Told of the active reports the grid read (the run history); may be null.
    ObservadorCiclo* observador = nullptr;

private:
    Monitor& monitor_;
    Trabalhador& trabalhador_;
    Conexao& conexao_;
    Cancelamento& parada_;
};

// Boxes asked for by the pass, shown on the Monitor's thread.
class MensagensEnfileiradas : public Mensagens {
public:
    MensagensEnfileiradas(Monitor& monitor, Mensagens& destino, Cancelamento& parada);
    void Mostrar(const std::string& texto, const std::string& titulo, Icone icone) override;

private:
    Monitor& monitor_;
    Mensagens& destino_;
    Cancelamento& parada_;
};

// The cycle's observer: hands everything to `destino` (the run history and
// the alerts; may be null) on the pass's thread, and tells the Monitor, on
// its own, how each pass ended.
class ObservadorEnfileirado : public ObservadorCiclo {
public:
    ObservadorEnfileirado(Monitor& monitor, ObservadorCiclo* destino, Cancelamento& parada);
    void InicioTentativa(int idRelatorio, const std::string& nome, DataHora inicio) override;
    void FimTentativa(const Tentativa& t) override;
    void BancoInacessivel(const std::string& nota) override;
    void RelatoriosAtivos(const std::vector<RelatorioVisto>& relatorios) override;
    void FimPasso(bool falhou) override;
    void BancoSemResposta(int segundos) override;

private:
    Monitor& monitor_;
    ObservadorCiclo* destino_;
    Cancelamento& parada_;
};

}  // namespace revorar
