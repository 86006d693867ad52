/*
 * Builds the status line from the active count and the failed names, spelling out the first few
 * names and counting the rest.
 */
#include "app/monitor/resumo_passagem.h"

#include "platform/registro.h"

namespace revorar {
namespace {

constexpr size_t kNomes = 3;

}  // namespace

std::string ResumoPassagem(size_t ativos, const std::vector<std::string>& falhas) {
    if (ativos == 0 && falhas.empty()) return "nenhum relatório ativo";
    // The subtraction is unsigned and would wrap if failures outnumbered active reports, so that
    // case gives 0.
    const size_t emDia = ativos > falhas.size() ? ativos - falhas.size() : 0;
    std::string r = std::to_string(emDia) + (emDia == 1 ? " relatório em dia" : " relatórios em dia");
    if (falhas.empty()) return r;
    r += ", " + std::to_string(falhas.size()) + " com falha: ";
    for (size_t i = 0; i < falhas.size() && i < kNomes; ++i) r += (i ? ", " : "") + UmaLinha(falhas[i]);
    if (falhas.size() > kNomes) r += " e mais " + std::to_string(falhas.size() - kNomes);
    return r;
}

}  // namespace revorar
