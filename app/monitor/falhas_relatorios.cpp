/*
 * Keeps the latest failed result of each report in a map by id, which Anotar and ManterApenas
 * change and De and Nomes read.
 */
#include "app/monitor/falhas_relatorios.h"

#include <algorithm>

namespace revorar {

void FalhasRelatorios::Anotar(const ResultadoRelatorio& resultado) {
    if (resultado.falhou) falhas_[resultado.idRelatorio] = resultado;
    else falhas_.erase(resultado.idRelatorio);
}

void FalhasRelatorios::ManterApenas(const std::vector<int>& idsListados) {
    std::erase_if(falhas_, [&](const auto& f) {
        return std::find(idsListados.begin(), idsListados.end(), f.first) == idsListados.end();
    });
}

const ResultadoRelatorio* FalhasRelatorios::De(int idRelatorio) const {
    // The pointer leads into the map: it holds until Anotar or ManterApenas erases this id.
    const auto f = falhas_.find(idRelatorio);
    return f == falhas_.end() ? nullptr : &f->second;
}

std::vector<std::string> FalhasRelatorios::Nomes(const std::vector<int>& ordem) const {
    std::vector<std::string> nomes;
    for (int id : ordem)
        if (const ResultadoRelatorio* f = De(id)) nomes.push_back(f->nome);
    // The map runs by ascending id: with ordem 7, 3 and failures 3, 5, 7 the names come out as 7,
    // 3, 5.
    for (const auto& [id, f] : falhas_)
        if (std::find(ordem.begin(), ordem.end(), id) == ordem.end()) nomes.push_back(f.nome);
    return nomes;
}

std::string FalhasRelatorios::Dica(const ResultadoRelatorio& falha) {
    return "Última tentativa em " + falha.quando.Formatar("dd/mm/yyyy hh:nn:ss") + " falhou:\n" + falha.nota;
}

}  // namespace revorar
