#pragma once
// An Excel 97-2003 workbook (BIFF8 in a compound file) with one sheet,
// offered the way the sheet writers drove a spreadsheet application: cells
// by row and column from 1, four value kinds, bold, number formats in the
// Brazilian notation, R1C1 sum formulas, column auto-fit, save.
#include <memory>
#include <string>
#include <string_view>

#include "platform/data_hora.h"
#include "platform/decimal.h"

namespace revorar::xls {

class PastaTrabalho {
public:
    PastaTrabalho();
    ~PastaTrabalho();
    PastaTrabalho(const PastaTrabalho&) = delete;
    PastaTrabalho& operator=(const PastaTrabalho&) = delete;

    // A text beginning with an apostrophe is stored as the text after it,
    // as text. Otherwise a text that reads as a number in the Brazilian
    // notation (',' decimal, '.' grouping, optional sign) is stored as that
    // number; anything else as text.
    void Texto(int linha, int coluna, std::string_view texto);
    void Double(int linha, int coluna, double valor);
    // A date value: a number with a date display unless the cell has a
    // format. Dates before 1 January 1900 or after 31 December 9999 have no
    // place in the file's calendar and are refused.
    void Data(int linha, int coluna, DataHora valor);
    // A currency value (four decimal places): a number with a currency
    // display unless the cell has a format.
    void Moeda(int linha, int coluna, Decimal valor);
    void Negrito(int linha, int coluna);
    // "###.##0,00", "##0,0%", "R$ #.##0,00;\(R$ #.##0,00\)": ',' decimal,
    // '.' grouping; stored in the file's notation.
    void Formato(int linha, int coluna, std::string_view formato);
    // "=SUM(R[-3]C:R[-1]C)": a real formula whose cached result is the
    // computed total. A cell without a number format takes the one of the
    // first cell the sum covers, as a spreadsheet application does.
    void FormulaR1C1(int linha, int coluna, std::string_view formula);
    // Sizes each column to its widest displayed text.
    void AutoAjustarColunas();

    // The sheet's name ("Plan1" unless given): 1 to 31 characters, none of
    // : \ / ? * [ ].
    void NomearPlanilha(std::string_view nome);

    // Saves under `caminho` (written to a temporary name in the same folder
    // and renamed over it) and remembers the path for Salvar.
    void SalvarComo(const std::string& caminho);
    void Salvar();
    void Fechar();

    // Every limit of the format (row 65,536, column 256, 32,767 characters)
    // and every file failure is an Erro with a clear text.

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace revorar::xls
