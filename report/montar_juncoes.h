#pragma once
// The join planner: for one query section, the joins that the report's
// columns and filter values need, in the fixed order of the section's table,
// decided by counting rows of the report definition (never by reading the
// field expressions).
#include <set>
#include <string>
#include <vector>

namespace revorar {

class Conexao;

// What the counts of one section decided.
struct PlanoJuncoes {
    int secao = 0;
    std::vector<bool> linhas;   // sections 1, 3, 4, 5: the rows of the section's table that fire
    std::vector<int> codigos;   // section 2: the payment field codes found, ascending
};

// Runs the section's count queries (section 2: its one list query). Any other
// section number runs nothing.
PlanoJuncoes ContarJuncoes(int secao, int idRelatorio, Conexao& conexao);

// The join text of a plan. `itensFiltrados` are the filter items for which
// the filter builder read values in the same section: the customer items 1,
// 5 and 6 and the seller item 3 write conditions on the section's principal
// alias, which no count sees, so they fire the row that brings it in.
std::string TextoJuncoes(const PlanoJuncoes& plano, const std::set<int>& itensFiltrados = {});

// The joins of one section as its counts alone decide them; empty when
// nothing is needed or the section is not 1 to 5.
std::string MontarJuncoes(int secao, int idRelatorio, Conexao& conexao);

}  // namespace revorar
