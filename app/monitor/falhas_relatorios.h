#pragma once
// The monitor's memory of the reports whose last attempt in this run failed:
// what the grid marks and the tray counts. A later success forgets it.
#include <map>
#include <string>
#include <vector>

#include "app/ciclo/painel.h"

namespace revorar {

class FalhasRelatorios {
public:
    void Anotar(const ResultadoRelatorio& resultado);
    // Forgets the reports no longer listed (made inactive or deleted).
    void ManterApenas(const std::vector<int>& idsListados);
    // The report's failure, null when its last attempt did not fail.
    const ResultadoRelatorio* De(int idRelatorio) const;
    int Quantidade() const { return static_cast<int>(falhas_.size()); }
    // The failing reports' names, in the order of `ordem` (the grid's ids),
    // then those not in it.
    std::vector<std::string> Nomes(const std::vector<int>& ordem) const;

    // The failed row's tooltip: when, and the note whole.
    static std::string Dica(const ResultadoRelatorio& falha);

private:
    std::map<int, ResultadoRelatorio> falhas_;
};

}  // namespace revorar
