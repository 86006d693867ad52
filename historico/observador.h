#pragma once
// What the publication cycle tells whoever keeps its history and raises its
// alerts. Called on the pass's thread unless said otherwise; an
// implementation must be quick, safe to call from two threads, and must not
// throw (a history that cannot be written never stops a pass).
#include <string>
#include <vector>

#include "historico/tentativa.h"

namespace revorar {

class ObservadorCiclo {
public:
    virtual ~ObservadorCiclo() = default;
    // A due report's attempt begins.
    virtual void InicioTentativa(int /*idRelatorio*/, const std::string& /*nome*/, DataHora /*inicio*/) {}
    // ... and ended so (an attempt cut short by a stop included).
    virtual void FimTentativa(const Tentativa&) {}
    // The pass could not reach the ERP's database and ends without a report.
    virtual void BancoInacessivel(const std::string& /*nota*/) {}
    // The active reports, as the grid read them at the end of a pass (before FimPasso).
    virtual void RelatoriosAtivos(const std::vector<RelatorioVisto>&) {}
    // A pass ended: it walked every report (`falhou` when one of them
    // failed), or an error outside the reports' guard ended it (`falhou`).
    virtual void FimPasso(bool /*falhou*/) {}
    // On the Monitor's thread, with each note that a database call has not
    // returned for `segundos` (past REVORAR_BANCO_LIMITE_S, then once every
    // REVORAR_REPETICAO_AVISO_MS).
    virtual void BancoSemResposta(int /*segundos*/) {}
};

}  // namespace revorar
