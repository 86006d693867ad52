#pragma once
// The page header a report's workbook prints with: its name at the left,
// the period it covers in the centre (the reports that cover one), and when
// it was built at the right, so a printed page says what it is.
#include <optional>
#include <string>

#include "platform/data_hora.h"
#include "sheet/planilha.h"

namespace revorar {

struct DadosImpressao {
    // The first and the last day the report covers; none for a list.
    std::optional<DataHora> inicio, fim;
    std::optional<DataHora> geradaEm;
};

CabecalhoPagina CabecalhoRelatorio(const std::string& nome, const DadosImpressao& dados);

}  // namespace revorar
