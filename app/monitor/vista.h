#pragma once
// What the Monitor shows, told to whoever shows it: the window's panel, its
// grid and the tray. Called on the Monitor's thread (the event loop's).
// Without a view (--servico) the log says what matters.
#include <optional>
#include <string>
#include <vector>

#include "app/ciclo/grade.h"
#include "app/ciclo/painel.h"

namespace revorar {

class VistaMonitor {
public:
    virtual ~VistaMonitor() = default;
    // Start-up step 2: lblVersao's and lblAtivo's texts, whole.
    virtual void ExibirVersao(const std::string& versao, const std::string& ativoDesde) = 0;
    // Start-up step 6: the grid's data objects exist from now on.
    virtual void CriarGrade() = 0;
    virtual void SituacaoMonitor(Situacao situacao) = 0;
    virtual void MostrarPlanilha(const std::string& nome) = 0;
    virtual void MostrarObservacao(const std::string& texto) = 0;
    // The active reports as the pass's thread read them; none when the read failed.
    virtual void MostrarGrade(const std::optional<std::vector<LinhaGrade>>& linhas) = 0;
    // A due report's attempt ended (the Monitor's Falhas() holds it already).
    virtual void InformarResultado(const ResultadoRelatorio& resultado) = 0;
};

}  // namespace revorar
