#pragma once
// A due sales report whose statement keeps the database busy for minutes,
// so only a cancel ends it: its one column is a cross join of system
// tables, computed for the one invoice of the period.
#include <string>

#include "banco_teste.h"

namespace revorar::teste {

inline void InserirRelatorioLento(BancoTeste& banco, int portaFtp) {
    banco.Executar(
        "insert into tab_parametro (id_parametro, nm_empresa, fm_mascara_quantidade, fm_mascara_valor) "
        "values (1, 'Velmora', '#,##0.000', '#,##0.00');\n"
        "insert into cad_pessoa (id_pessoa, nm_pessoa) values (1, 'Velmora Matriz');\n"
        "insert into mov_nf_comercio (id_nf_comercio, id_empresa, id_st_nf, st_devolvido, dt_emissao) "
        "values (1, 1, 3, 'N', current_date);\n"
        "insert into fix_relatorio_campo values (900, '(select count(*) from rdb$relation_fields a cross join "
        "rdb$relation_fields b cross join rdb$relations c cross join rdb$relations d) as LENTO', 0, '90 Lento', "
        "'Lento');\n"
        "insert into tab_relatorio_coluna (id_relatorio_coluna, id_relatorio, id_relatorio_campo, no_coluna) "
        "values (1, 1, 900, 1);\n"
        "insert into tab_relatorio (id_relatorio, nm_relatorio, st_ativo, id_tp_relatorio, qt_meses_publicacao, "
        "ho_publicacao, ds_pasta_ftp, ds_servidor_ftp, no_porta_ftp, ds_usuario_ftp, ds_senha_ftp, "
        "dh_proxima_public) values (1, 'Vendas Lentas', 'S', 1, 1, '08:00', 'relatorios', '127.0.0.1', " +
        std::to_string(portaFtp) + ", 'u', 's', '2024-01-01 00:00:00')");
}

}  // namespace revorar::teste
