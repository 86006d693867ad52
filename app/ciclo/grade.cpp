/*
 * Reads the active reports in one query and turns each row into plain display text. The dates are
 * formatted here, on the calling thread, so the returned rows no longer depend on the query or the
 * connection.
 */
#include "app/ciclo/grade.h"

#include "db/consulta.h"
#include "platform/texto.h"

namespace revorar {
namespace {

// A date-time field shows as day/month/year hours:minutes; anything else as stored.
std::string Exibir(const Campo& c) {
    // Tested first, so that a missing date shows as a blank cell.
    if (c.EhNulo()) return {};
    const bool dataHora = c.Tipo() == TipoCampo::Timestamp || c.Tipo() == TipoCampo::Data;
    // In the mask "nn" is the minutes, since "mm" is already the month.
    return dataHora ? c.ComoDataHora().Formatar("dd/mm/yyyy hh:nn") : c.ComoTexto();
}

}  // namespace

std::string SqlGrade() {
    return " select ID_RELATORIO, NM_RELATORIO, DH_ULTIMA_PUBLIC, DH_PROXIMA_PUBLIC from tab_relatorio where "
           "st_ativo = " +
           LiteralSql("S") + " order by NM_RELATORIO";
}

std::vector<LinhaGrade> LerGrade(Conexao& conexao) {
    Consulta q(conexao);
    q.Abrir(SqlGrade());
    std::vector<LinhaGrade> linhas;
    for (size_t i = 0; i < q.Linhas(); ++i)
        linhas.push_back({static_cast<int>(q.Valor(i, "ID_RELATORIO").ComoInteiro()),
                          q.Valor(i, "NM_RELATORIO").ComoTexto(), Exibir(q.Valor(i, "DH_ULTIMA_PUBLIC")),
                          Exibir(q.Valor(i, "DH_PROXIMA_PUBLIC"))});
    return linhas;
}

}  // namespace revorar
