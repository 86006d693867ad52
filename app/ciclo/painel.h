#pragma once
// What the publication cycle needs from the panel. The Monitor implements
// it (the pass's thread reaches it through calls queued to the Monitor's
// thread, app/monitor/ponte_monitor.h), and shows it through its view;
// tests implement it to watch a pass alone.
#include <string>

#include "historico/tentativa.h"
#include "platform/data_hora.h"

namespace revorar {

// What the monitor is doing, as lblSituacao shows it. The values are the
// codes the panel has always been told.
enum class Situacao { Monitorando = 1, GerandoPlanilha = 2, EnviandoParaFtp = 3 };

// How a due report's publication attempt ended.
struct ResultadoRelatorio {
    int idRelatorio = 0;
    std::string nome;  // NM_RELATORIO, for the texts that name the failing reports
    bool falhou = false;
    DataHora quando;      // the clock's time when the attempt ended
    std::string nota;     // why it failed, as lblObservacoes showed it; empty on success
    Tentativa tentativa;  // the whole attempt, as the run history keeps it
};

class Painel {
public:
    virtual ~Painel() = default;
    // "MONITORANDO", "GERANDO PLANILHA", "ENVIANDO PARA FTP"; a value
    // outside the enumeration leaves the text. Repainted at once.
    virtual void SituacaoMonitor(Situacao situacao) = 0;
    // lblPlanilhaProcessamento, repainted at once.
    virtual void MostrarPlanilha(const std::string& nome) = 0;
    // lblObservacoes, repainted at once.
    virtual void MostrarObservacao(const std::string& texto) = 0;
    // The pass's message points: what was asked meanwhile (a tick, a click,
    // a grid refresh) is served here. May throw Interrompido when the
    // program is stopping.
    virtual void ProcessarMensagens() = 0;
    // Re-reads the grid's report list; never fails.
    virtual void AtualizarGrade() = 0;
    // A due report was published or failed. The note of a failure would
    // otherwise be gone at the next report, so the Monitor keeps it.
    virtual void InformarResultado(const ResultadoRelatorio&) {}
};

}  // namespace revorar
