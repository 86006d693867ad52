/*
 * Checks against a test database how AjustarCamposVersao brings tab_parametro up to date. The
 * function probes for VERSAO_ERP alone: if the column exists nothing is changed, otherwise both
 * version columns are added and every row is filled. Each test builds its own database in one
 * starting state, makes the call and compares the catalogue and the rows, which two helpers turn
 * into short strings.
 */
#include "update/campos_versao.h"

#include <gtest/gtest.h>

#include "banco_teste.h"
#include "db/consulta.h"
#include "db/erro_banco.h"

namespace revorar {
namespace {

// The columns of tab_parametro as the catalogue lists them, with their type
// code and length ("SCRIPT_RODADO:8:4" is an integer, "VERSAO_ERP:37:30" a varchar(30)).
std::vector<std::string> ColunasDeVersao(teste::BancoTeste& b) {
    Consulta q(b.Con());
    // The trim is needed because Firebird pads catalogue names with blanks. Sorting by name puts
    // SCRIPT_RODADO before VERSAO_ERP, the order the expected lists use.
    q.Abrir(
        "select trim(r.rdb$field_name) as nome, f.rdb$field_type as tipo, f.rdb$field_length as tamanho"
        " from rdb$relation_fields r join rdb$fields f on f.rdb$field_name = r.rdb$field_source"
        " where r.rdb$relation_name = 'TAB_PARAMETRO'"
        " and r.rdb$field_name in ('SCRIPT_RODADO', 'VERSAO_ERP') order by 1");
    std::vector<std::string> r;
    // Neither column present is a normal answer here and gives an empty list.
    if (q.Vazia()) return r;
    for (size_t i = 0; i < q.Linhas(); ++i)
        r.push_back(q.Valor(i, "NOME").ComoTexto() + ":" + std::to_string(q.Valor(i, "TIPO").ComoInteiro()) + ":" +
                    std::to_string(q.Valor(i, "TAMANHO").ComoInteiro()));
    return r;
}

// Every row of tab_parametro as "id:script_rodado:VERSAO_ERP", NULL as "-".
std::vector<std::string> Linhas(teste::BancoTeste& b) {
    Consulta q(b.Con());
    // Names both columns, so it can only be used once they exist; on an unadjusted table the query
    // itself would fail.
    q.Abrir("select id_parametro, script_rodado, VERSAO_ERP from tab_parametro order by id_parametro");
    std::vector<std::string> r;
    if (q.Vazia()) return r;
    for (size_t i = 0; i < q.Linhas(); ++i) {
        // NULL has to stay distinct from a value: a row with id 1 and no script number becomes
        // "1:-:Versao Inicial", and with 17 it becomes "1:17:Versao Inicial".
        const auto s = q.Valor(i, "SCRIPT_RODADO");
        const auto v = q.Valor(i, "VERSAO_ERP");
        r.push_back(q.Valor(i, "ID_PARAMETRO").ComoTexto() + ":" + (s.EhNulo() ? "-" : s.ComoTexto()) + ":" +
                    (v.EhNulo() ? "-" : v.ComoTexto()));
    }
    return r;
}

TEST(CamposVersao, BaseAntigaRecebeAsColunasEEmTodasAsLinhasOsMesmosValores) {
    teste::BancoTeste b;
    // The log numbers go in as 3, 17, 5, so the expected 17 can only be the highest one, not the
    // first or the last inserted. Three rows show that the values reach the whole table.
    b.Executar(
        "insert into tab_parametro (id_parametro, nm_empresa) values (1, 'Matriz');\n"
        "insert into tab_parametro (id_parametro, nm_empresa) values (2, 'Filial');\n"
        "insert into tab_parametro (id_parametro, nm_empresa) values (3, 'Outra');\n"
        "insert into mov_log_atualizacao (no_log_atualizacao) values (3);\n"
        "insert into mov_log_atualizacao (no_log_atualizacao) values (17);\n"
        "insert into mov_log_atualizacao (no_log_atualizacao) values (5);\n");
    ASSERT_TRUE(ColunasDeVersao(b).empty());

    AjustarCamposVersao(b.Con());
    EXPECT_EQ(ColunasDeVersao(b), (std::vector<std::string>{"SCRIPT_RODADO:8:4", "VERSAO_ERP:37:30"}));
    EXPECT_EQ(Linhas(b),
              (std::vector<std::string>{"1:17:Versao Inicial", "2:17:Versao Inicial", "3:17:Versao Inicial"}));

    // Committed: another connection sees them.
    b.FecharConexao();
    EXPECT_EQ(Linhas(b),
              (std::vector<std::string>{"1:17:Versao Inicial", "2:17:Versao Inicial", "3:17:Versao Inicial"}));

    // Later starts only probe: values set by the ERP stay.
    b.Executar("update tab_parametro set script_rodado = 20, VERSAO_ERP = '4.1' where id_parametro = 2;\n");
    AjustarCamposVersao(b.Con());
    EXPECT_EQ(Linhas(b), (std::vector<std::string>{"1:17:Versao Inicial", "2:20:4.1", "3:17:Versao Inicial"}));
}

// The highest number of an empty log is NULL, and this must not stop the adjustment: the columns
// are still added and VERSAO_ERP gets its starting text.
TEST(CamposVersao, LogVazioDeixaScriptRodadoNulo) {
    teste::BancoTeste b;
    b.Executar(
        "insert into tab_parametro (id_parametro) values (1);\n"
        "insert into tab_parametro (id_parametro) values (2);\n");
    AjustarCamposVersao(b.Con());
    EXPECT_EQ(Linhas(b), (std::vector<std::string>{"1:-:Versao Inicial", "2:-:Versao Inicial"}));
}

TEST(CamposVersao, BaseQueJaTemVersaoErpSoEhConsultada) {
    teste::BancoTeste b;
    // Run apart from the inserts, since Firebird lets statements use a new column only after the
    // change is committed.
    b.Executar("alter table tab_parametro add VERSAO_ERP varchar(30);\n");
    // The row holds NULL on purpose: the presence of the column decides, not its content. Had the
    // filling run, the row would read "Versao Inicial".
    b.Executar(
        "insert into tab_parametro (id_parametro, VERSAO_ERP) values (1, null);\n"
        "insert into mov_log_atualizacao (no_log_atualizacao) values (9);\n");
    AjustarCamposVersao(b.Con());
    // script_rodado stays missing: only VERSAO_ERP is probed.
    EXPECT_EQ(ColunasDeVersao(b), (std::vector<std::string>{"VERSAO_ERP:37:30"}));
    EXPECT_EQ(b.Texto("select coalesce(VERSAO_ERP, '-') from tab_parametro"), "-");
}

// VERSAO_ERP is missing, so both columns are to be added, and the one that already exists makes
// that fail. The error reaches the caller, VERSAO_ERP is not left behind and the row keeps its 4
// instead of taking 9 from the log.
TEST(CamposVersao, ScriptRodadoSozinhoFazAFalhaChegarAoChamador) {
    teste::BancoTeste b;
    b.Executar("alter table tab_parametro add script_rodado integer;\n");
    b.Executar(
        "insert into tab_parametro (id_parametro, script_rodado) values (1, 4);\n"
        "insert into mov_log_atualizacao (no_log_atualizacao) values (9);\n");
    EXPECT_THROW(AjustarCamposVersao(b.Con()), ErroBanco);
    EXPECT_EQ(ColunasDeVersao(b), (std::vector<std::string>{"SCRIPT_RODADO:8:4"}));
    EXPECT_EQ(b.Texto("select script_rodado from tab_parametro"), "4");
    // The connection stays usable for the caller's message and the next start.
    b.FecharConexao();
    // Read over a new connection, this shows that nothing half done was committed. The table is as
    // before, so the next start meets the same state again.
    EXPECT_EQ(ColunasDeVersao(b), (std::vector<std::string>{"SCRIPT_RODADO:8:4"}));
}

}  // namespace
}  // namespace revorar
