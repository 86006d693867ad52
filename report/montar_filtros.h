#pragma once
// The filter builder: a report's chosen filter values for one query section
// as SQL conditions, each beginning with " and ".
#include <string>
#include <string_view>

namespace revorar {

class Conexao;
class LeituraDefinicao;

// The conditions of section `secao` (1 product, 3 customer, 4 seller, 5
// operation); empty when the report has no usable filter values there or the
// section has no filters. A filter without an item number counts as item 0.
// Throws Erro when a category or operation type whose condition is written
// has no catalogue row or its column name is not a plain identifier; database
// errors pass on.
std::string MontarFiltros(int secao, int idRelatorio, LeituraDefinicao& leitura);
std::string MontarFiltros(int secao, int idRelatorio, Conexao& conexao);

// Letters, digits, '_' and '$' only (ASCII), 1 to 63 characters: a column
// name that can go into a statement unquoted without changing what it does.
bool EhIdentificadorSimples(std::string_view nome);

}  // namespace revorar
