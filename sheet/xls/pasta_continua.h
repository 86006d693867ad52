#pragma once
// The workbook the report sheets are written into: rows go in order and are
// written out as they come (to an unnamed file beside the target), so memory
// stays flat however many rows there are; only the strings table and the
// cell formats grow. A sheet that is full (65,536 rows) goes on in the next
// one, named after the first with " (2)", " (3)"..., its title rows
// repeated; the totals row comes once, at the end of the last sheet, and
// sums every sheet. Columns are fitted once over all rows, the same on every
// sheet. Every sheet prints landscape, one page wide, the title rows on
// each page, the page header it is given and the page number in the footer.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "sheet/planilha.h"

namespace revorar::xls {

inline constexpr std::string_view kExtensao = ".xls";

class PastaContinua : public EscritorPlanilha {
public:
    // `destino`: the file Salvar writes. `limiteLinhas`: data rows past it
    // are refused with an Erro.
    explicit PastaContinua(std::string destino, std::string_view nomePlanilha = "Plan1",
                           uint64_t limiteLinhas = 1000000);
    ~PastaContinua() override;
    PastaContinua(const PastaContinua&) = delete;
    PastaContinua& operator=(const PastaContinua&) = delete;

    void LinhaTitulo() override;
    void LinhaDados() override;
    void LinhaTotais() override;
    void Texto(int coluna, std::string_view texto) override;
    void Double(int coluna, double valor) override;
    void Data(int coluna, DataHora valor) override;
    void Moeda(int coluna, Decimal valor) override;
    void Negrito(int coluna) override;
    void Formato(int coluna, std::string_view formato) override;
    void Soma(int coluna) override;
    uint64_t LinhasDeDados() const override;

    // The page header every sheet prints with; none unless set.
    void Cabecalho(const CabecalhoPagina& cabecalho);

    // Writes the workbook under a temporary name in the target's folder,
    // made durable, then renamed over the target. Once only.
    void Salvar() override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The name of the n-th sheet (n >= 2) that continues `primeiro`: the name
// and " (n)", the name cut so that the whole stays within 31 characters,
// and cut further while it equals (in any case) one of `usados`.
std::string NomeContinuacao(std::string_view primeiro, int n, const std::vector<std::string>& usados);

}  // namespace revorar::xls
