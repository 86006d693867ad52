#pragma once
// The join planner: for one query section, the joins that the report's
// columns and filter values need, in the fixed order of the section's table,
// decided by counting rows of the report definition (never by reading the
// field expressions).
#include <string>

namespace revorar {

class Conexao;
class LeituraDefinicao;

// The joins of one section; empty when nothing is needed or the section is
// not 1 to 5. Complete on its own: every filter item whose condition writes
// on the section's principal alias is counted by the row that brings it in.
std::string MontarJuncoes(int secao, int idRelatorio, LeituraDefinicao& leitura);
std::string MontarJuncoes(int secao, int idRelatorio, Conexao& conexao);

}  // namespace revorar
