#pragma once
// The grid's list of monitored reports, read on the pass's thread and handed
// to the Monitor (and the window that shows it) as plain rows.
#include <string>
#include <vector>

namespace revorar {

class Conexao;

struct LinhaGrade {
    int id = 0;           // ID_RELATORIO (the hidden column)
    std::string nome;     // NM_RELATORIO as stored
    std::string ultima;   // DH_ULTIMA_PUBLIC as shown ("" for NULL)
    std::string proxima;  // DH_PROXIMA_PUBLIC as shown ("" for NULL)
};

std::string SqlGrade();

// The active reports by name, date-times as "dd/mm/yyyy hh:mm". Throws
// what the database raises.
std::vector<LinhaGrade> LerGrade(Conexao& conexao);

}  // namespace revorar
