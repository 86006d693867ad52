#include "sheet/xls/pasta_trabalho.h"

#include <cmath>
#include <memory>
#include <string>

#include "platform/erro.h"
#include "sheet/xls/ajuste_colunas.h"
#include "sheet/xls/arquivo_composto.h"
#include "sheet/xls/arquivo_saida.h"
#include "sheet/xls/calculo.h"
#include "sheet/xls/conteudo.h"
#include "sheet/xls/fluxo_pasta.h"
#include "sheet/xls/numero_brasileiro.h"
#include "sheet/xls/texto_biff.h"

namespace revorar::xls {
namespace {

constexpr int kLinhas = 65536, kColunas = 256;
constexpr uint32_t kMaxCaracteres = 32767;

std::string Posicao(int linha, int coluna) { return "(" + std::to_string(linha) + ", " + std::to_string(coluna) + ")"; }

}  // namespace

struct PastaTrabalho::Impl {
    Conteudo c;
    std::string caminho;
    bool fechada = false;
    std::string bytes;  // characters of the text being written
    uint16_t formatoData = 0, formatoDataHora = 0, formatoMoeda = 0;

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
    Celula& Alvo(int linha, int coluna) {
        return c.grade.Obter(static_cast<uint32_t>(linha - 1), static_cast<uint32_t>(coluna - 1));
    }
    void Numero(int linha, int coluna, double v) {
        if (!std::isfinite(v)) throw Erro("Valor numérico inválido na célula " + Posicao(linha, coluna) + ".");
        GuardarNumero(Alvo(linha, coluna), v);
    }
    // A number shown with `formato` unless the cell already has a format.
    void NumeroFormatado(int linha, int coluna, double v, uint16_t& cache, std::string_view formato) {
        if (!std::isfinite(v)) throw Erro("Valor numérico inválido na célula " + Posicao(linha, coluna) + ".");
        Celula& cel = Alvo(linha, coluna);
        if (c.formatos.EstiloDe(cel.xf).formato == kFormatoGeral) {
            if (cache == 0) cache = c.formatos.Indice(formato);
            cel.xf = c.formatos.ComFormato(cel.xf, cache);
        }
        GuardarNumero(cel, v);
    }
};

PastaTrabalho::PastaTrabalho() : impl_(std::make_unique<Impl>()) {}
// Here, where Impl is complete.
PastaTrabalho::~PastaTrabalho() = default;

void PastaTrabalho::Texto(int linha, int coluna, std::string_view texto) {
    Impl& p = *impl_;
    p.Validar(linha, coluna);
    if (!texto.empty() && texto[0] == '\'') {
        texto.remove_prefix(1);  // the apostrophe keeps the rest as text
    } else if (double v; LerNumeroBrasileiro(texto, v)) {
        GuardarNumero(p.Alvo(linha, coluna), v);
        return;
    }
    const TextoCodificado t = CodificarTexto(texto, p.bytes);
    if (t.unidades > kMaxCaracteres)
        throw Erro("Texto de " + std::to_string(t.unidades) + " caracteres na célula " + Posicao(linha, coluna) +
                   ": o formato Excel 97-2003 aceita no máximo 32.767 caracteres por célula.");
    const uint32_t indice = p.c.textos.Adicionar(t, p.bytes);
    Celula& cel = p.Alvo(linha, coluna);
    cel.tipo = TipoCelula::Texto;
    cel.a = indice;
}

void PastaTrabalho::Double(int linha, int coluna, double valor) {
    impl_->Validar(linha, coluna);
    impl_->Numero(linha, coluna, valor);
}

void PastaTrabalho::Data(int linha, int coluna, DataHora valor) {
    Impl& p = *impl_;
    p.Validar(linha, coluna);
    // The file's 1900 calendar starts on 1 January 1900 as day 1 and counts
    // a 29 February 1900 that never was: from 1 March on its day numbers
    // are ours, before that they run one behind.
    static const DataHora kPrimeiro = DataHora::De(1900, 1, 1), kMarco = DataHora::De(1900, 3, 1),
                          kAlemDoUltimo = DataHora::De(9999, 12, 31).MaisDias(1);
    if (valor < kPrimeiro || valor >= kAlemDoUltimo)
        throw Erro("Data " + valor.Formatar("dd/mm/yyyy") + " na célula " + Posicao(linha, coluna) +
                   ": o formato Excel 97-2003 só guarda datas de 01/01/1900 a 31/12/9999.");
    const double serial = valor.Serial() - (valor < kMarco ? 1 : 0);
    if (valor.TicksDoDia() == 0) p.NumeroFormatado(linha, coluna, serial, p.formatoData, kFormatoData);
    else p.NumeroFormatado(linha, coluna, serial, p.formatoDataHora, kFormatoDataHora);
}

void PastaTrabalho::Moeda(int linha, int coluna, Decimal valor) {
    Impl& p = *impl_;
    p.Validar(linha, coluna);
    p.NumeroFormatado(linha, coluna, valor.NaEscala(kCasasMoeda).ComoDouble(), p.formatoMoeda, kFormatoMoeda);
}

void PastaTrabalho::Negrito(int linha, int coluna) {
    Impl& p = *impl_;
    p.Validar(linha, coluna);
    Celula& cel = p.Alvo(linha, coluna);
    cel.xf = p.c.formatos.ComNegrito(cel.xf);
}

void PastaTrabalho::Formato(int linha, int coluna, std::string_view formato) {
    Impl& p = *impl_;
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
    if (area.inicio.linha <= l && l <= area.fim.linha && area.inicio.coluna <= col && col <= area.fim.coluna)
        throw Erro("Referência circular: a fórmula \"" + std::string(formula) + "\" da célula " +
                   Posicao(linha, coluna) + " soma a própria célula.");
    // As a spreadsheet application does with a sum typed into a General
    // cell, the total takes the number format of the first cell it sums.
    uint16_t formato = kFormatoGeral;
    if (const Celula* primeira = p.c.grade.Achar(area.inicio.linha, area.inicio.coluna))
        formato = p.c.formatos.EstiloDe(primeira->xf).formato;
    Celula& cel = p.Alvo(linha, coluna);
    if (formato != kFormatoGeral && p.c.formatos.EstiloDe(cel.xf).formato == kFormatoGeral)
        cel.xf = p.c.formatos.ComFormato(cel.xf, formato);
    const uint32_t indice = static_cast<uint32_t>(p.c.formulas.size());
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
    impl_->caminho = caminho;
    Salvar();
}

void PastaTrabalho::Salvar() {
    Impl& p = *impl_;
    p.Aberta();
    if (p.caminho.empty())
        throw Erro("A pasta de trabalho ainda não tem nome de arquivo: use SalvarComo antes de Salvar.");
    CalcularFormulas(p.c);
    ArquivoSaida arquivo(p.caminho);
    ArquivoComposto composto(arquivo);
    EscreverPasta(composto, p.c);
    composto.Concluir();
    arquivo.Concluir();
}

void PastaTrabalho::Fechar() {
    Impl& p = *impl_;
    p.c = Conteudo();  // the cells' memory goes back now, not with the object
    p.fechada = true;
}

}  // namespace revorar::xls
