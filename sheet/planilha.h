#pragma once
// What report code writes into, whatever the file format: rows in order
// (title rows, then data rows, then at most one totals row) and the cells of
// the current row by column, counted from 1. Where a sheet ends, how titles
// repeat and how a total reaches rows on other sheets is the writer's
// business, not the report's.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/data_hora.h"
#include "platform/decimal.h"

namespace revorar {

// What the top of every printed page says (print setup only: no cell, and
// nothing on screen): a text at the left, one in the centre, one at the
// right, each on one line; empty ones are left out.
struct CabecalhoPagina {
    std::string esquerda, centro, direita;
    bool Vazio() const { return esquerda.empty() && centro.empty() && direita.empty(); }
};

class Planilha {
public:
    virtual ~Planilha() = default;

    // Starts the next row. Title rows come first and are repeated at the top
    // of every sheet and every printed page; the totals row comes last.
    virtual void LinhaTitulo() = 0;
    virtual void LinhaDados() = 0;
    virtual void LinhaTotais() = 0;

    // A text beginning with an apostrophe is stored as the text after it,
    // as text. Otherwise a text that reads as a number in the Brazilian
    // notation (',' decimal, '.' grouping, optional sign) is stored as that
    // number; anything else as text.
    virtual void Texto(int coluna, std::string_view texto) = 0;
    virtual void Double(int coluna, double valor) = 0;
    // A date value: a number with a date display unless the cell has a
    // format. Dates the file's calendar has no place for are refused.
    virtual void Data(int coluna, DataHora valor) = 0;
    // A currency value (four decimal places): a number with a currency
    // display unless the cell has a format.
    virtual void Moeda(int coluna, Decimal valor) = 0;
    virtual void Negrito(int coluna) = 0;
    // "###.##0,00", "##0,0%": ',' decimal, '.' grouping. Set before the
    // value, it wins over the value's default display.
    virtual void Formato(int coluna, std::string_view formato) = 0;
    // In the totals row: a formula summing the column over every data row,
    // shown in the format of the column's first data cell.
    virtual void Soma(int coluna) = 0;

    // Data rows started so far.
    virtual uint64_t LinhasDeDados() const = 0;
};

// A workbook being written: a Planilha that is finally saved to the file it
// was made for. Any failure is an Erro, and leaves that file as it was.
class EscritorPlanilha : public Planilha {
public:
    virtual void Salvar() = 0;
};

}  // namespace revorar
