/*
 * Keeps a whole workbook of one sheet in memory, where cells can be set in any order, and writes
 * it out on request. Public calls take 1-based positions, which Impl checks and turns into 0-based
 * ones for the grid. Values pass through valores, which takes the cell's present style and yields
 * what is stored in it. Sums are kept as tokens together with their areas, and their results are
 * worked out at each save. After Fechar, calls that touch the workbook throw.
 */
#include "sheet/xls/pasta_trabalho.h"

#include <memory>
#include <string>

#include "platform/erro.h"
#include "sheet/xls/ajuste_colunas.h"
#include "sheet/xls/arquivo_composto.h"
#include "sheet/xls/arquivo_saida.h"
#include "sheet/xls/calculo.h"
#include "sheet/xls/conteudo.h"
#include "sheet/xls/fluxo_pasta.h"
#include "sheet/xls/texto_biff.h"
#include "sheet/xls/valores.h"

namespace revorar::xls {
namespace {

constexpr int kLinhas = 65536, kColunas = 256;

std::string Posicao(int linha, int coluna) { return "(" + std::to_string(linha) + ", " + std::to_string(coluna) + ")"; }

}  // namespace

struct PastaTrabalho::Impl {
    // Declared before valores, which is built from its formats and texts.
    Conteudo c;
    Valores valores{c.formatos, c.textos};
    std::string caminho;
    bool fechada = false;

    void Aberta() const {
        if (fechada) throw Erro("A pasta de trabalho já foi fechada.");
    }
    void Validar(int linha, int coluna) const {
        Aberta();
        if (linha < 1 || linha > kLinhas)
            throw Erro("Linha " + std::to_string(linha) +
                       " fora da planilha: o formato Excel 97-2003 vai da linha 1 à 65.536.");
        if (coluna < 1 || coluna > kColunas)
            throw Erro("Coluna " + std::to_string(coluna) +
                       " fora da planilha: o formato Excel 97-2003 vai da coluna 1 à 256.");
    }
    // Makes the cell if it is not there yet; XfEm is the one to use for just looking.
    Celula& Alvo(int linha, int coluna) {
        Validar(linha, coluna);
        return c.grade.Obter(static_cast<uint32_t>(linha - 1), static_cast<uint32_t>(coluna - 1));
    }
    // The style of a cell, without making it.
    uint16_t XfEm(int linha, int coluna) const {
        Validar(linha, coluna);
        const Celula* cel = c.grade.Achar(static_cast<uint32_t>(linha - 1), static_cast<uint32_t>(coluna - 1));
        return cel ? cel->xf : kXfPadrao;
    }
};

PastaTrabalho::PastaTrabalho() : impl_(std::make_unique<Impl>()) {}
// Here, where Impl is complete.
PastaTrabalho::~PastaTrabalho() = default;

void PastaTrabalho::Texto(int linha, int coluna, std::string_view texto) {
    // The value is converted before Alvo runs, so if the conversion throws no empty cell is left
    // in the grid.
    impl_->valores.Texto(impl_->XfEm(linha, coluna), texto, linha, coluna).Aplicar(impl_->Alvo(linha, coluna));
}

void PastaTrabalho::Double(int linha, int coluna, double valor) {
    impl_->valores.Double(impl_->XfEm(linha, coluna), valor, linha, coluna).Aplicar(impl_->Alvo(linha, coluna));
}

void PastaTrabalho::Data(int linha, int coluna, DataHora valor) {
    impl_->valores.Data(impl_->XfEm(linha, coluna), valor, linha, coluna).Aplicar(impl_->Alvo(linha, coluna));
}

void PastaTrabalho::Moeda(int linha, int coluna, Decimal valor) {
    impl_->valores.Moeda(impl_->XfEm(linha, coluna), valor, linha, coluna).Aplicar(impl_->Alvo(linha, coluna));
}

void PastaTrabalho::Negrito(int linha, int coluna) {
    Impl& p = *impl_;
    p.Validar(linha, coluna);
    Celula& cel = p.Alvo(linha, coluna);
    cel.xf = p.c.formatos.ComNegrito(cel.xf);
}

void PastaTrabalho::Formato(int linha, int coluna, std::string_view formato) {
    Impl& p = *impl_;
    // Checked first so that a bad position is reported ahead of a bad format, and before any cell
    // is made.
    p.Validar(linha, coluna);
    const uint16_t indice = p.c.formatos.IndiceBrasileiro(formato);
    Celula& cel = p.Alvo(linha, coluna);
    cel.xf = p.c.formatos.ComFormato(cel.xf, indice);
}

void PastaTrabalho::FormulaR1C1(int linha, int coluna, std::string_view formula) {
    Impl& p = *impl_;
    p.Validar(linha, coluna);
    const uint32_t l = static_cast<uint32_t>(linha - 1), col = static_cast<uint32_t>(coluna - 1);
    const AreaSoma area = LerFormulaSoma(formula, l, col);
    // For "=SUM(R[-3]C:R[-1]C)" in row 5, l is 4 and the area covers rows 1 to 3, so it passes;
    // ending the area at RC would take in row 4 and throw.
    if (area.inicio.linha <= l && l <= area.fim.linha && area.inicio.coluna <= col && col <= area.fim.coluna)
        throw Erro("Referência circular: a fórmula \"" + std::string(formula) + "\" da célula " +
                   Posicao(linha, coluna) + " soma a própria célula.");
    // As a spreadsheet application does with a sum typed into a General
    // cell, the total takes the number format of the first cell it sums.
    uint16_t formato = kFormatoGeral;
    // The format is copied out before Alvo, which may add a cell to the grid, so the pointer is
    // not used after that.
    if (const Celula* primeira = p.c.grade.Achar(area.inicio.linha, area.inicio.coluna))
        formato = p.c.formatos.EstiloDe(primeira->xf).formato;
    Celula& cel = p.Alvo(linha, coluna);
    // Only a total still in the General format takes it over; one formatted earlier keeps its own.
    if (formato != kFormatoGeral && p.c.formatos.EstiloDe(cel.xf).formato == kFormatoGeral)
        cel.xf = p.c.formatos.ComFormato(cel.xf, formato);
    // Taken before the push, so it is the index of the new entry. A second formula in the same
    // cell adds another entry and the cell points to the latest.
    const uint32_t indice = static_cast<uint32_t>(p.c.formulas.size());
    // The result starts at 0 and is a placeholder until Salvar calculates it; somas keeps the area
    // and the cell's position for that.
    p.c.formulas.push_back({TokensSoma(area), 0});
    p.c.somas.push_back({area, l, col});
    cel.tipo = TipoCelula::Formula;
    cel.a = indice;
}

void PastaTrabalho::AutoAjustarColunas() {
    impl_->Aberta();
    AjustarColunas(impl_->c);
}

void PastaTrabalho::NomearPlanilha(std::string_view nome) {
    impl_->Aberta();
    std::string bytes;
    const TextoCodificado t = CodificarTexto(nome, bytes);
    if (t.unidades < 1 || t.unidades > 31 || nome.find_first_of(":\\/?*[]") != std::string_view::npos ||
        nome.front() == '\'' || nome.back() == '\'')
        throw Erro("Nome de planilha inválido: \"" + std::string(nome) +
                   "\" (de 1 a 31 caracteres, sem : \\ / ? * [ ] e sem apóstrofo nas pontas).");
    impl_->c.nomePlanilha = std::string(nome);
}

void PastaTrabalho::SalvarComo(const std::string& caminho) {
    impl_->Aberta();
    // Kept even if the save fails, so a later Salvar goes to the same path.
    impl_->caminho = caminho;
    Salvar();
}

void PastaTrabalho::Salvar() {
    Impl& p = *impl_;
    p.Aberta();
    if (p.caminho.empty())
        throw Erro("A pasta de trabalho ainda não tem nome de arquivo: use SalvarComo antes de Salvar.");
    // Comes before writing because cells may have changed since the formula was set or since the
    // last save.
    CalcularFormulas(p.c);
    ArquivoSaida arquivo(p.caminho);
    ArquivoComposto composto(arquivo);
    EscreverPasta(composto, p.c);
    composto.Concluir();
    // Last, once the container is complete. The workbook stays open and can be changed and saved
    // again.
    arquivo.Concluir();
}

void PastaTrabalho::Fechar() {
    Impl& p = *impl_;
    // The new content is assigned into the same object, so the references held by valores still
    // point to live members. A second Fechar has no further effect.
    p.c = Conteudo();  // the cells' memory goes back now, not with the object
    p.fechada = true;
}

}  // namespace revorar::xls
