/*
 * Builds the join text for one section of a report query from a static table of rules.
 * MontarJuncoes finds the section's entry and walks its rows in order, testing each with count
 * queries on the report's columns and, where the row has an item condition, on its filter values.
 * A firing row first settles the section's principal join through a flag kept for that call, then
 * appends its own joins, so a join comes out before those that refer to its alias. Section 2 skips
 * the table and maps field codes straight to joins.
 */
#include "report/montar_juncoes.h"

#include <string>
#include <vector>

#include "report/leitura_definicao.h"

namespace revorar {
namespace {

// What a firing row does about its section's principal join.
enum class Principal {
    Sim,       // appends the principal join (and sets the flag)
    SeFaltar,  // appends it only while the flag is false, then sets the flag
    Nunca,     // leaves it alone
    EmVez,     // while the flag is false, appends the row's own join in its place and sets the flag
};

// One rule of a section, which fires when either of its counts finds at least one row. The pieces
// are pasted into SQL as they stand, so a non-empty one begins with a space to keep it apart from
// the text before it.
struct LinhaJuncao {
    // Goes straight after the report id in the where clause, so it has to begin with " and".
    const char* codigos;  // code condition of the column count
    const char* itens;    // item condition of the filter count; nullptr: no filter count
    Principal principal;
    // Rows of the other kinds hold nullptr here, which must not be appended to a std::string; a
    // row changed to EmVez needs a text first.
    const char* emVez;  // EmVez only: the join written in place of the principal
    // Appended without a null test, so a row that brings in only the principal join holds ""
    // rather than nullptr.
    const char* texto;  // appended when the row fires, after the principal
};

// The item conditions read a filter without an item number as item 0, as the
// filter builder does. Besides the rows' own items, the principal rows of the
// customer and the seller count the items whose conditions write on their
// alias and no other row brings in: customer 1, 5 and 6, seller 3.
struct SecaoJuncao {
    int secao;
    // The group number is not the section number: section 3 counts group 1 and section 4 counts
    // group 3.
    const char* grupo;  // group condition of the filter count
    const char* principal;
    // Order matters twice: it is the order of the joins in the SQL, and it decides which row finds
    // the principal join still absent.
    std::vector<LinhaJuncao> linhas;
};

// A Sim row appends the principal join without looking at the flag, so it stands first in its
// section; after a SeFaltar row it could write the same alias twice. Rows whose joins use the
// principal's alias are Sim or SeFaltar, while Nunca rows join on mc alone. In section 3 the rows
// after the EmVez one also join on mc alone, because cp_cli may be absent by then.
const std::vector<SecaoJuncao> kSecoes = {
    {1,
     " and frf.id_relatorio_tabela = 2 ",
     " inner join cad_produto pro on (mci.id_produto = pro.id_produto)",
     {
         {" and trc.id_relatorio_campo in (26,27,28,29,58)", " and coalesce(frf.no_item_combo, 0) in (0,1,2,3,4,5,6)",
          Principal::Sim, nullptr, ""},
         {" and trc.id_relatorio_campo in (30)", nullptr, Principal::SeFaltar, nullptr,
          " left join cad_pessoa cp_fab on (pro.id_fabrica = cp_fab.id_pessoa)"},
         {" and trc.id_relatorio_campo in (31)", nullptr, Principal::SeFaltar, nullptr,
          " left join tab_tipo_produto ttp on (pro.id_tp_produto = ttp.id_tp_produto)"},
         {" and trc.id_relatorio_campo in (32)", nullptr, Principal::SeFaltar, nullptr,
          " left join tab_grupo_produto tgp on (pro.id_gr_produto = tgp.id_gr_produto)"},
         {" and trc.id_relatorio_campo in (33)", nullptr, Principal::SeFaltar, nullptr,
          " left join tab_atividade ta_pro on (pro.id_atividade = ta_pro.id_atividade)"},
         {" and trc.id_relatorio_campo in (34)", nullptr, Principal::SeFaltar, nullptr,
          " left join tab_centro_custo tcc on (pro.id_centro_custo = tcc.id_centro_custo)"},
     }},
    {3,
     " and frf.id_relatorio_tabela = 1 ",
     " inner join cad_pessoa cp_cli on (cp_cli.id_pessoa = mc.id_destinatario_remetente)",
     {
         {" and trc.id_relatorio_campo in (1,2,3,4,59,60,61,62,63,64,65)",
          " and coalesce(frf.no_item_combo, 0) in (0,1,5,6,9)", Principal::Sim, nullptr, ""},
         {" and trc.id_relatorio_campo = 5", " and coalesce(frf.no_item_combo, 0) = 2", Principal::SeFaltar, nullptr,
          " left join tab_regiao_venda trv_cli on (cp_cli.id_regiao_venda = trv_cli.id_regiao_venda)"},
         {" and trc.id_relatorio_campo = 6", " and coalesce(frf.no_item_combo, 0) = 3", Principal::SeFaltar, nullptr,
          " left join tab_atividade ta on (cp_cli.id_atividade = ta.id_atividade)"},
         {" and trc.id_relatorio_campo = 7", " and coalesce(frf.no_item_combo, 0) = 4", Principal::SeFaltar, nullptr,
          " left join tab_grupo_empresa tge on (cp_cli.id_grupo_empresa = tge.id_grupo_empresa)"},
         {" and trc.id_relatorio_campo in (8,9,43,44,45)", " and coalesce(frf.no_item_combo, 0) in (7,8)",
          Principal::SeFaltar, nullptr,
          " left join cad_end_pessoa cep_cli on (cep_cli.id_pessoa = mc.id_destinatario_remetente"
          " and cep_cli.st_fatura = 'S')"
          " left join tab_cidade tc_cli on (cep_cli.id_cidade = tc_cli.id_cidade)"},
         {" and trc.id_relatorio_campo in (49, 50, 51, 52, 53)", nullptr, Principal::EmVez,
          " inner join cad_pessoa cp_cli_entrega on (cp_cli_entrega.id_pessoa = mc.id_destinatario_remetente)",
          " left join cad_end_pessoa cep_cli_entrega on (cep_cli_entrega.id_pessoa = mc.id_destinatario_remetente"
          " and cep_cli_entrega.st_entrega = 'S')"
          " left join tab_cidade tc_cli_entrega on (cep_cli_entrega.id_cidade = tc_cli_entrega.id_cidade)"},
         {" and trc.id_relatorio_campo in (46,48)", nullptr, Principal::SeFaltar, nullptr,
          " left join cad_contato_pessoa ccp_cli on (ccp_cli.id_pessoa = mc.id_destinatario_remetente"
          " and ccp_cli.st_fone_principal = 'S')"},
         {" and trc.id_relatorio_campo in (47)", nullptr, Principal::SeFaltar, nullptr,
          " left join cad_contato_pessoa ccp_cli_e on (ccp_cli_e.id_pessoa = mc.id_destinatario_remetente"
          " and ccp_cli_e.st_email_principal = 'S')"},
         {" and trc.id_relatorio_campo in (87)", nullptr, Principal::SeFaltar, nullptr,
          " left join cad_contato_pessoa ccp_cli_cc on (ccp_cli_cc.id_pessoa = mc.id_destinatario_remetente"
          " and ccp_cli_cc.st_contato_comercial = 'S')"},
     }},
    {4,
     " and frf.id_relatorio_tabela = 3 ",
     " left join cad_pessoa cp_ven on (cp_ven.id_pessoa = mc.id_vendedor)",
     {
         {" and trc.id_relatorio_campo in (10,11)", " and coalesce(frf.no_item_combo, 0) in (3,4)", Principal::Sim,
          nullptr, ""},
         {" and trc.id_relatorio_campo in (12,13)", " and coalesce(frf.no_item_combo, 0) in (0,1)", Principal::Nunca,
          nullptr,
          " left join cad_end_pessoa cep_ven on (cep_ven.id_pessoa = mc.id_vendedor and cep_ven.st_fatura = 'S')"
          " left join tab_cidade tc_ven on (cep_ven.id_cidade = tc_ven.id_cidade)"},
         {" and trc.id_relatorio_campo in (14,15)", " and coalesce(frf.no_item_combo, 0) = 2", Principal::SeFaltar,
          nullptr, " left join cad_pessoa cp_sup on (cp_sup.id_pessoa = cp_ven.id_representante)"},
         {" and trc.id_relatorio_campo in (79)", nullptr, Principal::Nunca, nullptr,
          " left join cad_pessoa vend2 on (mc.id_vendedor2 = vend2.id_pessoa)"},
     }},
    {5,
     " and frf.id_relatorio_tabela = 4 ",
     " inner join tab_nat_operacao tno on (tno.id_nat_operacao = mc.id_nat_operacao)",
     {
         {" and trc.id_relatorio_campo in (16,17,18,41,42,63)", " and coalesce(frf.no_item_combo, 0) in (1,2)",
          Principal::Sim, nullptr, ""},
         {" and trc.id_relatorio_campo in (19)", " and coalesce(frf.no_item_combo, 0) = 0", Principal::SeFaltar,
          nullptr, " left join tab_classe_operacao tco on (tco.id_classe_operacao = tno.id_classe_operacao)"},
     }},
};

// Section 2, payment: the joins of the payment field codes.
struct JuncaoPagamento {
    int codigo;
    const char* texto;
};
// The codes here and the in (76,77,78) list of the section 2 query go together: a code added to
// only one of them yields no join.
const JuncaoPagamento kPagamento[] = {
    {76, " left join tab_plano_pagto plano on (plano.ID_PLANO_PAGTO = mc.ID_PLANO_PAGTO)"},
    {77, " left join FIX_TP_PAGTO Frm on (frm.ID_TP_PAGTO = mc.ID_TP_PAGTO)"},
    {78, " left join cad_conta conta on (conta.id_conta = mc.ID_CONTA)"},
};

// The pointer leads into the static table, so the caller does not own it; nullptr means the
// section has no entry, as with 2.
const SecaoJuncao* SecaoDe(int secao) {
    for (const SecaoJuncao& s : kSecoes)
        if (s.secao == secao) return &s;
    return nullptr;
}

// Relies on the statement being a plain count(*) named qtde, which gives one row even when nothing
// matches, so row 0 exists.
int64_t Qtde(LeituraDefinicao& leitura, const std::string& sql) {
    return leitura.Ler(sql).Valor(0, "qtde").ComoInteiro();
}

}  // namespace

std::string MontarJuncoes(int secao, int idRelatorio, Conexao& conexao) {
    LeituraBanco leitura(conexao);
    return MontarJuncoes(secao, idRelatorio, leitura);
}

// Example for section 1 with columns 30 and 31 and no filters: the first row does not fire, the
// row of 30 adds the pro join and then cp_fab, and the row of 31 finds the flag set and adds only
// ttp.
std::string MontarJuncoes(int secao, int idRelatorio, LeituraDefinicao& leitura) {
    const std::string id = std::to_string(idRelatorio);
    std::string texto;
    if (secao == 2) {
        // The order by puts equal codes next to each other, which the comparison with the previous
        // code needs to drop repeats.
        const TabelaLida lista =
            leitura.Ler(" select id_relatorio_campo from tab_relatorio_coluna trc where trc.id_relatorio = " + id +
                        " and trc.id_relatorio_campo in (76,77,78) order by trc.id_relatorio_campo ");
        // 0 is outside 76 to 78, so the first row is never taken for a repeat.
        int anterior = 0;
        for (size_t i = 0; i < lista.Linhas(); ++i) {
            const int codigo = static_cast<int>(lista.Valor(i, "id_relatorio_campo").ComoInteiro());
            // A code carried by two columns joins its table once: a second
            // join under the same alias makes the database refuse the report.
            if (codigo == anterior) continue;
            anterior = codigo;
            for (const JuncaoPagamento& j : kPagamento)
                if (j.codigo == codigo) texto += j.texto;
        }
        return texto;
    }
    const SecaoJuncao* s = SecaoDe(secao);
    if (!s) return texto;
    // True once the principal join or its EmVez replacement is in the text; it starts afresh with
    // each call.
    bool principalPosto = false;
    for (const LinhaJuncao& linha : s->linhas) {
        bool dispara =
            Qtde(leitura, " select count(*) as qtde from tab_relatorio_coluna trc where trc.id_relatorio = " + id +
                              linha.codigos) >= 1;
        if (linha.itens) {
            // The conditions on frf sit in the where clause, so a parameter whose filter has no
            // match in fix_relatorio_filtro is not counted despite the left join.
            const bool porFiltro =
                Qtde(leitura,
                     " select count(*) as qtde from tab_relatorio_parametro trp left join fix_relatorio_filtro frf on "
                     "(frf.id_relatorio_filtro = trp.id_relatorio_filtro) where trp.id_relatorio = " +
                         id + s->grupo + linha.itens) >= 1;
            // One source is enough: a filter on a field that is not shown as a column still needs
            // the join its condition refers to.
            dispara = dispara || porFiltro;
        }
        if (!dispara) continue;
        switch (linha.principal) {
            case Principal::Sim:
                texto += s->principal;
                principalPosto = true;
                break;
            case Principal::SeFaltar:
                if (!principalPosto) texto += s->principal;
                principalPosto = true;
                break;
            // With column 49 alone, cp_cli_entrega is joined and cp_cli is not; with columns 1 and
            // 49, cp_cli is already there and only the delivery address joins follow.
            case Principal::EmVez:
                if (!principalPosto) texto += linha.emVez;
                principalPosto = true;
                break;
            case Principal::Nunca: break;
        }
        // Comes after the switch because the row's joins may refer to the principal's alias, as
        // cp_fab does to pro.id_fabrica.
        texto += linha.texto;
    }
    return texto;
}

}  // namespace revorar
