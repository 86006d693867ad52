#include "sheet/xls/valores.h"

#include <cmath>

#include "platform/erro.h"
#include "sheet/xls/numero_brasileiro.h"
#include "sheet/xls/texto_biff.h"

namespace revorar::xls {
namespace {

constexpr uint32_t kMaxCaracteres = 32767;

Valor Numero(uint16_t xf, double v) {
    Celula c{0, TipoCelula::Vazia, xf, 0, 0};
    GuardarNumero(c, v);
    return {c.tipo, c.a, c.b, xf};
}

}  // namespace

std::string Valores::Posicao(int linha, int coluna) const {
    std::string p = "(" + std::to_string(linha) + ", " + std::to_string(coluna) + ")";
    if (!planilha.empty()) p += " da planilha \"" + planilha + "\"";
    return p;
}

Valor Valores::Texto(uint16_t xf, std::string_view texto, int linha, int coluna) {
    if (!texto.empty() && texto[0] == '\'') {
        texto.remove_prefix(1);  // the apostrophe keeps the rest as text
    } else if (double v; LerNumeroBrasileiro(texto, v)) {
        return Numero(xf, v);
    }
    const TextoCodificado t = CodificarTexto(texto, bytes_);
    if (t.unidades > kMaxCaracteres)
        throw Erro("Texto de " + std::to_string(t.unidades) + " caracteres na célula " + Posicao(linha, coluna) +
                   ": o formato Excel 97-2003 aceita no máximo 32.767 caracteres por célula.");
    ultimoLargo_ = t.largo;
    return {TipoCelula::Texto, textos_.Adicionar(t, bytes_), 0, xf};
}

Valor Valores::Double(uint16_t xf, double valor, int linha, int coluna) {
    if (!std::isfinite(valor)) throw Erro("Valor numérico inválido na célula " + Posicao(linha, coluna) + ".");
    return Numero(xf, valor);
}

Valor Valores::NumeroFormatado(uint16_t xf, double v, uint16_t& cache, std::string_view formato, int linha,
                               int coluna) {
    if (!std::isfinite(v)) throw Erro("Valor numérico inválido na célula " + Posicao(linha, coluna) + ".");
    if (formatos_.EstiloDe(xf).formato == kFormatoGeral) {
        if (cache == 0) cache = formatos_.Indice(formato);
        xf = formatos_.ComFormato(xf, cache);
    }
    return Numero(xf, v);
}

Valor Valores::Data(uint16_t xf, DataHora valor, int linha, int coluna) {
    // The file's 1900 calendar starts on 1 January 1900 as day 1 and counts
    // a 29 February 1900 that never was: from 1 March on its day numbers
    // are ours, before that they run one behind.
    static const DataHora kPrimeiro = DataHora::De(1900, 1, 1), kMarco = DataHora::De(1900, 3, 1),
                          kAlemDoUltimo = DataHora::De(9999, 12, 31).MaisDias(1);
    if (valor < kPrimeiro || valor >= kAlemDoUltimo)
        throw Erro("Data " + valor.Formatar("dd/mm/yyyy") + " na célula " + Posicao(linha, coluna) +
                   ": o formato Excel 97-2003 só guarda datas de 01/01/1900 a 31/12/9999.");
    const double serial = valor.Serial() - (valor < kMarco ? 1 : 0);
    if (valor.TicksDoDia() == 0) return NumeroFormatado(xf, serial, formatoData_, kFormatoData, linha, coluna);
    return NumeroFormatado(xf, serial, formatoDataHora_, kFormatoDataHora, linha, coluna);
}

Valor Valores::Moeda(uint16_t xf, Decimal valor, int linha, int coluna) {
    return NumeroFormatado(xf, valor.NaEscala(kCasasMoeda).ComoDouble(), formatoMoeda_, kFormatoMoeda, linha, coluna);
}

}  // namespace revorar::xls
