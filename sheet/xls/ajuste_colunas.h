#pragma once
// Column auto-fit.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string_view>
#include <utility>

#include "sheet/xls/celulas.h"
#include "sheet/xls/formatos.h"

namespace revorar::xls {

// Measures cells one at a time, so a writer that does not keep its rows can
// still fit its columns over all of them: each column that has content
// gets the width of its widest displayed text (numbers as their format
// shows them, bold texts wider).
class MedidorColunas {
public:
    explicit MedidorColunas(const Formatos& formatos);
    ~MedidorColunas();
    MedidorColunas(const MedidorColunas&) = delete;
    MedidorColunas& operator=(const MedidorColunas&) = delete;

    // A formula cell is measured by its result; a text cell is not (the text
    // is not kept): the writer measures it through MedirTexto.
    void Medir(const Celula& cel, double resultadoFormula);
    // A text already measured (LarguraTexto).
    void MedirTexto(uint8_t coluna, double largura);
    // COLINFO widths; 0 for a column without content.
    std::array<uint16_t, 256> Larguras() const;

private:
    struct Extremos;
    void MedirNumero(const Celula& cel, double v);

    const Formatos& formatos_;
    std::array<double, 256> maior_{};
    std::array<bool, 256> usada_{};
    std::map<std::pair<uint8_t, uint16_t>, std::unique_ptr<Extremos>> numeros_;  // (column, XF)
};

// The width of a text's characters as CodificarTexto gave them.
double LarguraTexto(std::string_view bytes, bool largo, bool negrito);

}  // namespace revorar::xls
