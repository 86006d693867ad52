#pragma once
// A workbook as xlrd (an independent reader) sees it: the sheet's name and
// size, column widths, each cell's type, value, number format and bold, and
// the formulas in R1C1 notation.
#include <map>
#include <string>
#include <utility>

namespace revorar::teste {

struct CelulaLida {
    std::string tipo;   // texto, numero, data, vazia, bool, erro
    std::string texto;  // the text of a text cell
    double numero = 0;  // the value of a number, date or formula cell
    std::string formato;
    bool negrito = false;
};

struct PastaLida {
    std::string erro;  // xlrd's complaint when it could not read the file
    std::string planilha;
    int linhas = 0, colunas = 0;
    std::map<int, int> larguras;  // column (from 1) -> COLINFO width
    std::map<std::pair<int, int>, CelulaLida> celulas;
    std::map<std::pair<int, int>, std::string> formulas;  // "=SUM(R[-3]C:R[-1]C)"

    const CelulaLida& Em(int linha, int coluna) const;
    bool Tem(int linha, int coluna) const { return celulas.count({linha, coluna}) > 0; }
};

PastaLida LerComXlrd(const std::string& caminho);

}  // namespace revorar::teste
