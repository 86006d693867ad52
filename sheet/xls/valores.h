#pragma once
// The four value kinds a caller writes (text, double, date, currency) turned
// into cells: the apostrophe and Brazilian-number rule for texts, the file's
// 1900 calendar for dates, the default displays of dates and currency. Both
// workbook writers store their values through this one place.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/data_hora.h"
#include "platform/decimal.h"
#include "sheet/xls/celulas.h"
#include "sheet/xls/formatos.h"
#include "sheet/xls/textos_compartilhados.h"

namespace revorar::xls {

// What a cell becomes: its kind, value and style.
struct Valor {
    TipoCelula tipo;
    uint32_t a, b;
    uint16_t xf;
    void Aplicar(Celula& c) const {
        c.tipo = tipo;
        c.a = a;
        c.b = b;
        c.xf = xf;
    }
};

class Valores {
public:
    Valores(Formatos& formatos, TabelaTextos& textos) : formatos_(formatos), textos_(textos) {}

    // The value for a cell whose style is `xf`; nothing is touched when it
    // is refused. `linha` and `coluna` (from 1) name the cell in error
    // messages; `planilha`, when not empty, is added to them.
    Valor Texto(uint16_t xf, std::string_view texto, int linha, int coluna);
    Valor Double(uint16_t xf, double valor, int linha, int coluna);
    Valor Data(uint16_t xf, DataHora valor, int linha, int coluna);
    Valor Moeda(uint16_t xf, Decimal valor, int linha, int coluna);

    std::string planilha;

    // The characters of the last text stored (as CodificarTexto gave them).
    std::string_view UltimoTexto() const { return bytes_; }
    bool UltimoLargo() const { return ultimoLargo_; }

private:
    std::string Posicao(int linha, int coluna) const;
    // A number shown with `formato` unless the cell already has a format.
    Valor NumeroFormatado(uint16_t xf, double v, uint16_t& cache, std::string_view formato, int linha, int coluna);

    Formatos& formatos_;
    TabelaTextos& textos_;
    std::string bytes_;  // characters of the text being written
    bool ultimoLargo_ = false;
    uint16_t formatoData_ = 0, formatoDataHora_ = 0, formatoMoeda_ = 0;
};

}  // namespace revorar::xls
