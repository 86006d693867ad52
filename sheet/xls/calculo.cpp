// Cached results of the sum formulas, computed when the workbook is saved
// (or its columns fitted) so they match the final cell values.
#include "sheet/xls/calculo.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/erro.h"

namespace revorar::xls {
namespace {

// kPendente is zero and means not looked at yet. kCalculando marks a formula on the stack whose
// area has been scanned, and kPronta one whose resultado can be read.
enum Estado : uint8_t { kPendente, kCalculando, kPronta };

// Visits only the cells that exist, row by row: the last row is clamped to the grid, and a binary
// search finds the first column, which needs each row sorted by column.
template <class F>
void ParaCadaCelula(const Grade& g, const AreaSoma& a, F f) {
    const uint32_t ate = std::min(a.fim.linha + 1, g.Linhas());
    for (uint32_t r = a.inicio.linha; r < ate; ++r) {
        const std::vector<Celula>& l = g.Linha(r);
        auto it = std::lower_bound(l.begin(), l.end(), a.inicio.coluna,
                                   [](const Celula& c, uint32_t col) { return c.coluna < col; });
        for (; it != l.end() && it->coluna <= a.fim.coluna; ++it) f(*it);
    }
}

}  // namespace

// A formula stays on the stack while the pending formulas in its area are pushed above it, then is
// scanned again and summed.
void CalcularFormulas(Conteudo& c) {
    std::vector<uint8_t> estado(c.formulas.size(), kPendente);
    std::vector<uint32_t> pilha;
    auto circular = [&](uint32_t f) {
        throw Erro("Referência circular: a fórmula da célula (" + std::to_string(c.somas[f].linha + 1) + ", " +
                   std::to_string(c.somas[f].coluna + 1) + ") soma, direta ou indiretamente, a própria célula.");
    };
    // Depth-first without recursion: a column of running totals can chain
    // thousands of formulas.
    for (uint32_t r = 0; r < c.grade.Linhas(); ++r) {
        for (const Celula& cel : c.grade.Linha(r)) {
            // cel.a indexes estado, c.formulas and c.somas alike, so the three must stay parallel.
            if (cel.tipo != TipoCelula::Formula || estado[cel.a] == kPronta) continue;
            pilha.push_back(cel.a);
            while (!pilha.empty()) {
                const uint32_t f = pilha.back();
                // A formula can be pushed twice, by two formulas that both sum it; the second copy
                // is dropped here.
                if (estado[f] == kPronta) {
                    pilha.pop_back();
                    continue;
                }
                const bool revisita = estado[f] == kCalculando;
                estado[f] = kCalculando;
                bool esperando = false;
                ParaCadaCelula(c.grade, c.somas[f].area, [&](const Celula& x) {
                    if (x.tipo != TipoCelula::Formula || estado[x.a] == kPronta) return;
                    // A formula in this state is f itself or one below it that waits for f, so the
                    // chain has closed on itself.
                    if (estado[x.a] == kCalculando) circular(f);
                    pilha.push_back(x.a);
                    esperando = true;
                });
                if (esperando) {
                    if (revisita) circular(f);  // its operands cannot get ready
                    continue;
                }
                double soma = 0;
                ParaCadaCelula(c.grade, c.somas[f].area, [&](const Celula& x) {
                    // Texts and empty cells add nothing.
                    if (x.tipo == TipoCelula::Rk || x.tipo == TipoCelula::Numero) soma += NumeroDe(x);
                    else if (x.tipo == TipoCelula::Formula) soma += c.formulas[x.a].resultado;
                });
                c.formulas[f].resultado = soma;
                estado[f] = kPronta;
                pilha.pop_back();
            }
        }
    }
}

}  // namespace revorar::xls
