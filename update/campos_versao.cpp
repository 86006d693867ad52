#include "update/campos_versao.h"

#include "db/consulta.h"
#include "platform/texto.h"

namespace revorar {

void AjustarCamposVersao(Conexao& conexao) {
    Consulta q(conexao);
    q.Abrir(std::string(" sELECT r.* FROM RDB$RELATION_fields r                where"
                        "                                                r.RDB$relation_name =") +
            LiteralSql("TAB_PARAMETRO") + " and  r.RDB$field_name = " + LiteralSql("VERSAO_ERP"));
    if (!q.Vazia()) return;

    // Only VERSAO_ERP is probed: a database that has script_rodado alone
    // fails on the first statement, and that failure goes to the caller.
    q.Fechar();
    q.Executar("alter table tab_parametro add script_rodado integer");
    q.Fechar();
    q.Executar("alter table tab_parametro add VERSAO_ERP varchar(30)");
    q.CommitRetaining();
    q.Fechar();
    q.Executar(
        " update tab_parametro a set a.script_rodado = (select max(a.no_log_atualizacao) from mov_log_atualizacao a)");
    q.CommitRetaining();
    q.Fechar();
    q.Executar(" update tab_parametro a set a.VERSAO_ERP = " + LiteralSql("Versao Inicial"));
    q.CommitRetaining();
}

}  // namespace revorar
