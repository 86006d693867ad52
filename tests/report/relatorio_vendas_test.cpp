/*
 * Tests the sales report generator against a test database: report definitions go in as rows, the
 * generator turns them into one SQL statement, and both its text and the rows it returns are
 * compared with expected values. The fixture loads kDados, Definir writes a definition, Gerar
 * captures the statement through the generator's callback and Linhas runs it, so a definition must
 * be written before it is generated. Conferir runs that path over tables of cases. Other tests
 * call the generator or the join planner directly to check errors, joins and the connection's
 * command counter, which Gravar restores after its extra readings.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "banco_teste.h"
#include "db/consulta.h"
#include "db/erro_banco.h"
#include "gravacao_leitura.h"
#include "platform/texto.h"
#include "report/gerar_relatorio_vendas.h"
#include "report/leitura_definicao.h"
#include "report/montador_relatorio_vendas.h"
#include "report/montar_filtros.h"
#include "report/montar_juncoes.h"

namespace revorar {
namespace {

using teste::BancoTeste;

// A small ERP: two companies, three customers, two sellers with their
// supervisors, two products, three natures of operation, and four invoices
// inside the period 01.01.2024 to 31.03.2024 (on both of its ends) besides
// four that the fixed conditions leave out (before, after, returned,
// cancelled).
const char* kDados = R"(
insert into cad_pessoa (id_pessoa, nm_pessoa, nm_pesquisa) values (1, 'Velmora Matriz', 'MATRIZ');
insert into cad_pessoa (id_pessoa, nm_pessoa, nm_pesquisa) values (2, 'Velmora Filial', 'FILIAL');
insert into cad_pessoa (id_pessoa, nm_pessoa, nm_pesquisa, id_potencial, id_regiao_venda, id_atividade, id_grupo_empresa, dt_cadastro, st_ativo_inativo, st_cliente, st_revenda, st_consumidor_final) values (10, 'Alfa Comércio', 'ALFA', 1, 1, 1, 1, '2020-01-15', 'S', 'S', 'S', 'N');
insert into cad_pessoa (id_pessoa, nm_pessoa, nm_pesquisa, id_potencial, id_regiao_venda, id_atividade, id_grupo_empresa, dt_cadastro, st_ativo_inativo, st_cliente, st_revenda, st_consumidor_final) values (11, 'Beta Ltda', 'BETA', 2, 2, 2, 2, '2023-06-01', 'N', 'S', 'N', 'S');
insert into cad_pessoa (id_pessoa, nm_pessoa, nm_pesquisa, id_potencial, id_regiao_venda, id_atividade, id_grupo_empresa, dt_cadastro, st_ativo_inativo, st_cliente, st_revenda, st_consumidor_final) values (12, 'Gama ME', 'GAMA', 1, 2, 1, null, '2024-02-01', 'S', 'N', 'N', 'N');
insert into cad_pessoa (id_pessoa, nm_pessoa, nm_pesquisa, id_regiao_venda, id_representante, st_vendedor) values (20, 'Vendedor Um', 'VEND1', 1, 22, 'S');
insert into cad_pessoa (id_pessoa, nm_pessoa, nm_pesquisa, id_regiao_venda, id_representante, st_vendedor) values (21, 'Vendedor Dois', 'VEND2', 2, 23, 'S');
insert into cad_pessoa (id_pessoa, nm_pessoa, nm_pesquisa) values (22, 'Supervisora Sul', 'SUP SUL');
insert into cad_pessoa (id_pessoa, nm_pessoa, nm_pesquisa) values (23, 'Supervisor Norte', 'SUP NORTE');
insert into cad_pessoa (id_pessoa, nm_pessoa, nm_pesquisa, st_fabricante) values (30, 'Fábrica A', 'FAB A', 'S');
insert into cad_pessoa (id_pessoa, nm_pessoa, nm_pesquisa, st_fabricante) values (31, 'Fábrica B', 'FAB B', 'S');
insert into tab_regiao_venda values (1, 'Sul');
insert into tab_regiao_venda values (2, 'Norte');
insert into tab_atividade values (1, 'Varejo');
insert into tab_atividade values (2, 'Indústria');
insert into tab_grupo_empresa values (1, 'Grupo Alfa');
insert into tab_grupo_empresa values (2, 'Grupo Beta');
insert into tab_potencial values (1, 'Alto');
insert into tab_potencial values (2, 'Baixo');
insert into tab_cidade values (1, 'São Paulo', 'SP');
insert into tab_cidade values (2, 'Rio de Janeiro', 'RJ');
insert into tab_cidade values (3, 'Aspas', 'O''');
insert into cad_end_pessoa values (1, 10, 'Rua A, 1', 'Centro', '01000-000', 1, 'S', 'N');
insert into cad_end_pessoa values (2, 10, 'Rua da Entrega, 2', 'Porto', '20000-000', 2, 'N', 'S');
insert into cad_end_pessoa values (3, 11, 'Av. B, 3', 'Lapa', '20100-000', 2, 'S', 'N');
insert into cad_end_pessoa values (4, 12, 'Rua C, 4', 'Vila', '99000-000', 3, 'S', 'N');
insert into cad_end_pessoa values (5, 20, 'Rua V, 5', 'Centro', '01000-100', 1, 'S', 'N');
insert into cad_end_pessoa values (6, 21, 'Rua W, 6', 'Leme', '20200-000', 2, 'S', 'N');
insert into cad_contato_pessoa values (1, 10, 'Ana', '11 5555-0001', 'S', 'N', 'N');
insert into cad_contato_pessoa values (2, 10, 'Ana', 'ana@alfa.com.br', 'N', 'S', 'N');
insert into cad_contato_pessoa values (3, 11, 'Bruno', 'bruno@beta.com.br', 'N', 'N', 'S');
insert into tab_tipo_produto values (1, 'Acabado');
insert into tab_tipo_produto values (2, 'Insumo');
insert into tab_grupo_produto values (1, 'Ferragens');
insert into tab_grupo_produto values (2, 'Tintas');
insert into tab_centro_custo values (1, 'Loja');
insert into tab_centro_custo values (2, 'Fábrica');
insert into cad_produto (id_produto, cd_produto, nm_produto, ds_unidade, ds_referencia, id_fabrica, id_tp_produto, id_gr_produto, id_atividade, id_centro_custo, st_venda) values (40, 'P-40', 'Parafuso', 'UN', 'REF40', 30, 1, 1, 1, 1, 'S');
insert into cad_produto (id_produto, cd_produto, nm_produto, ds_unidade, ds_referencia, id_fabrica, id_tp_produto, id_gr_produto, id_atividade, id_centro_custo, st_venda) values (41, 'T-41', 'Tinta', 'LT', 'REF41', 31, 2, 2, 2, 2, 'N');
insert into tab_classe_operacao values (1, 'Vendas');
insert into tab_classe_operacao values (2, 'Devoluções');
insert into tab_nat_operacao values (50, 'Venda', '5102', 1, 'S', 'N', 'N', 'N');
insert into tab_nat_operacao values (51, 'Devolução', '1202', 2, 'N', 'S', 'N', 'N');
insert into tab_nat_operacao values (52, 'Bonificação', '5910', 1, 'N', 'N', 'S', 'N');
insert into tab_plano_pagto values (1, '30 dias');
insert into fix_tp_pagto values (1, 'Boleto');
insert into cad_conta values (1, 'Banco X');
insert into mov_nf_comercio (id_nf_comercio, no_nf, id_empresa, id_destinatario_remetente, id_vendedor, id_vendedor2, id_vendedor5, id_nat_operacao, id_plano_pagto, id_tp_pagto, id_conta, id_st_nf, st_devolvido, dt_emissao, vl_total_nf) values (101, 1001, 1, 10, 20, 21, null, 50, 1, 1, 1, 3, 'N', '2024-01-01', 100);
insert into mov_nf_comercio (id_nf_comercio, no_nf, id_empresa, id_destinatario_remetente, id_vendedor, id_vendedor2, id_vendedor5, id_nat_operacao, id_plano_pagto, id_tp_pagto, id_conta, id_st_nf, st_devolvido, dt_emissao, vl_total_nf) values (102, 1002, 1, 11, 21, null, null, 50, null, null, null, 5, 'N', '2024-02-20', 200);
insert into mov_nf_comercio (id_nf_comercio, no_nf, id_empresa, id_destinatario_remetente, id_vendedor, id_vendedor2, id_vendedor5, id_nat_operacao, id_plano_pagto, id_tp_pagto, id_conta, id_st_nf, st_devolvido, dt_emissao, vl_total_nf) values (103, 1003, 2, 12, 20, null, null, 51, null, null, null, 3, 'N', '2024-03-31', 50);
insert into mov_nf_comercio (id_nf_comercio, no_nf, id_empresa, id_destinatario_remetente, id_vendedor, id_vendedor2, id_vendedor5, id_nat_operacao, id_plano_pagto, id_tp_pagto, id_conta, id_st_nf, st_devolvido, dt_emissao, vl_total_nf) values (104, 1004, 1, 11, 21, null, 20, 52, null, null, null, 3, 'N', '2024-03-10', 30);
insert into mov_nf_comercio (id_nf_comercio, no_nf, id_empresa, id_destinatario_remetente, id_vendedor, id_nat_operacao, id_st_nf, st_devolvido, dt_emissao, vl_total_nf) values (105, 1005, 1, 10, 20, 50, 3, 'N', '2023-12-31', 1000);
insert into mov_nf_comercio (id_nf_comercio, no_nf, id_empresa, id_destinatario_remetente, id_vendedor, id_nat_operacao, id_st_nf, st_devolvido, dt_emissao, vl_total_nf) values (106, 1006, 1, 10, 20, 50, 3, 'S', '2024-02-01', 1000);
insert into mov_nf_comercio (id_nf_comercio, no_nf, id_empresa, id_destinatario_remetente, id_vendedor, id_nat_operacao, id_st_nf, st_devolvido, dt_emissao, vl_total_nf) values (107, 1007, 1, 10, 20, 50, 4, 'N', '2024-02-01', 1000);
insert into mov_nf_comercio (id_nf_comercio, no_nf, id_empresa, id_destinatario_remetente, id_vendedor, id_nat_operacao, id_st_nf, st_devolvido, dt_emissao, vl_total_nf) values (108, 1008, 1, 10, 20, 50, 5, 'N', '2024-04-01', 1000);
insert into mov_nf_comercio_item values (1, 101, 40, 2, 30, 60);
insert into mov_nf_comercio_item values (2, 101, 41, 1, 40, 40);
insert into mov_nf_comercio_item values (3, 102, 40, 5, 40, 200);
insert into mov_nf_comercio_item values (4, 103, 41, 1, 50, 50);
insert into mov_nf_comercio_item values (5, 104, 40, 1, 30, 30);
insert into mov_nf_comercio_item values (6, 105, 40, 9, 1, 9);
insert into mov_nf_comercio_item values (7, 106, 40, 9, 1, 9);
insert into mov_nf_comercio_item values (8, 107, 41, 9, 1, 9);
insert into mov_nf_comercio_item values (9, 108, 40, 9, 1, 9);
insert into mov_nfe values (1, 101, '35240100000000000000550010000010011000010010', '135240000000001');
insert into fix_relatorio_campo values (88, 'cast(mc.no_nf AS varchar(10))', 0, '88 Nota como texto', 'Nota');
)";

// The times of day must not reach the statement: kOnde expects the bare dates '01.01.2024' and
// '31.03.2024'. Invoice 101 is dated on the first day and invoice 103 on the last, so the expected
// rows also prove that both ends of the period count as inside.
const DataHora kInicio = DataHora::De(2024, 1, 1, 8, 30);
const DataHora kFim = DataHora::De(2024, 3, 31, 17, 45, 10);

// The frame of every statement.
const std::string kCabecalho =
    " mov_nf_comercio mc  inner join cad_pessoa emp on (emp.id_pessoa = mc.id_empresa) left join mov_nfe nfe on "
    "(mc.id_nf_comercio = nfe.id_nf_comercio) left join qtde_comissionados(mc.id_nf_comercio) on (1=1)";
// Item-level source, expected when a product field or a product filter with a rule is used. It
// yields one row per invoice item, so invoice 101 comes twice, for products 40 and 41. Summing
// mc.vl_total_nf over it would give 200 for that invoice, where kCabecalho gives the right 100.
const std::string kItens =
    " mov_nf_comercio_item mci  inner join mov_nf_comercio mc on (mc.id_nf_comercio = mci.id_nf_comercio) inner join "
    "cad_pessoa emp on (emp.id_pessoa = mc.id_empresa) left join mov_nfe nfe on (mc.id_nf_comercio = "
    "nfe.id_nf_comercio) left join qtde_comissionados(mc.id_nf_comercio) on (1=1)";
// Follows the joins in each expected statement and ends without a blank, so whatever comes next
// has to bring its own. Status 3 and 5 pass; invoice 107 has status 4 and drops out, 106 is marked
// returned, and 105 and 108 lie one day before and one day after the period.
const std::string kOnde =
    " where 0=0 and mc.dt_emissao between '01.01.2024' and '31.03.2024' and mc.st_devolvido <> 'S' and ( "
    "(mc.id_st_nf = 3) or (mc.id_st_nf = 5) )";

// The joins, as the ERP writes them.
const std::string kPro = " inner join cad_produto pro on (mci.id_produto = pro.id_produto)";
// This join and the four after it read the alias pro, so kPro has to stand before them in a
// statement. They are left joins: a product without a manufacturer, type, group, application or
// cost centre keeps its rows and shows NULL there.
const std::string kFab = " left join cad_pessoa cp_fab on (pro.id_fabrica = cp_fab.id_pessoa)";
const std::string kTtp = " left join tab_tipo_produto ttp on (pro.id_tp_produto = ttp.id_tp_produto)";
const std::string kTgp = " left join tab_grupo_produto tgp on (pro.id_gr_produto = tgp.id_gr_produto)";
// tab_atividade is joined under two aliases, ta_pro for the product here and ta for the customer
// in kTa, so one statement can use both without a clash.
const std::string kTaPro = " left join tab_atividade ta_pro on (pro.id_atividade = ta_pro.id_atividade)";
const std::string kTcc = " left join tab_centro_custo tcc on (pro.id_centro_custo = tcc.id_centro_custo)";
// The mixed upper and lower case makes no difference to the database, since unquoted names ignore
// case, but the tests compare text character by character, so the capitals must stay as the
// builder writes them.
const std::string kPlano = " left join tab_plano_pagto plano on (plano.ID_PLANO_PAGTO = mc.ID_PLANO_PAGTO)";
// Payment type, like plan and account, is often null: only invoice 101 has the three set. The left
// joins keep the other invoices, which then come back as the row "|||" in the payment case.
const std::string kFrm = " left join FIX_TP_PAGTO Frm on (frm.ID_TP_PAGTO = mc.ID_TP_PAGTO)";
const std::string kConta = " left join cad_conta conta on (conta.id_conta = mc.ID_CONTA)";
// Expected once, however many customer columns and filters ask for it; a second copy would define
// the alias cp_cli twice and the database would refuse the statement. The joins that read cp_cli,
// such as kTrv, kTa and kTge, have to follow it.
const std::string kCli = " inner join cad_pessoa cp_cli on (cp_cli.id_pessoa = mc.id_destinatario_remetente)";
const std::string kTrv = " left join tab_regiao_venda trv_cli on (cp_cli.id_regiao_venda = trv_cli.id_regiao_venda)";
const std::string kTa = " left join tab_atividade ta on (cp_cli.id_atividade = ta.id_atividade)";
const std::string kTge = " left join tab_grupo_empresa tge on (cp_cli.id_grupo_empresa = tge.id_grupo_empresa)";
// The st_fatura test belongs to the join and not to the where clause, so a customer without a
// billing address is kept. It also holds customer 10 to one of its two addresses; with both,
// invoice 1001 would come twice and its total of 100 would be summed as 200.
const std::string kCepCli =
    " left join cad_end_pessoa cep_cli on (cep_cli.id_pessoa = mc.id_destinatario_remetente and cep_cli.st_fatura = "
    "'S') left join tab_cidade tc_cli on (cep_cli.id_cidade = tc_cli.id_cidade)";
// Same table and same condition as kCli under another alias. It is expected when delivery data is
// wanted and nothing else brings kCli; once a customer column or filter needs cp_cli, kCli takes
// its place and this join is left out.
const std::string kCliEntrega =
    " inner join cad_pessoa cp_cli_entrega on (cp_cli_entrega.id_pessoa = mc.id_destinatario_remetente)";
// Links to mc directly and not to cp_cli_entrega, which is what lets it stand behind either
// kCliEntrega or kCli. Only customer 10 has a delivery address, so customers 11 and 12 give NULL
// for its columns.
const std::string kCepEntrega =
    " left join cad_end_pessoa cep_cli_entrega on (cep_cli_entrega.id_pessoa = mc.id_destinatario_remetente and "
    "cep_cli_entrega.st_entrega = 'S') left join tab_cidade tc_cli_entrega on (cep_cli_entrega.id_cidade = "
    "tc_cli_entrega.id_cidade)";
// The three contact joins read the same table and differ in alias and flag, so phone, e-mail and
// commercial contact can appear side by side. Customer 10 has separate rows for phone and e-mail;
// the flag in the condition picks one for each alias.
const std::string kCcp =
    " left join cad_contato_pessoa ccp_cli on (ccp_cli.id_pessoa = mc.id_destinatario_remetente and "
    "ccp_cli.st_fone_principal = 'S')";
const std::string kCcpE =
    " left join cad_contato_pessoa ccp_cli_e on (ccp_cli_e.id_pessoa = mc.id_destinatario_remetente and "
    "ccp_cli_e.st_email_principal = 'S')";
const std::string kCcpCc =
    " left join cad_contato_pessoa ccp_cli_cc on (ccp_cli_cc.id_pessoa = mc.id_destinatario_remetente and "
    "ccp_cli_cc.st_contato_comercial = 'S')";
const std::string kVen = " left join cad_pessoa cp_ven on (cp_ven.id_pessoa = mc.id_vendedor)";
// Reads mc.id_vendedor itself and therefore works without kVen, as the cases with only a seller
// state or city show.
const std::string kCepVen =
    " left join cad_end_pessoa cep_ven on (cep_ven.id_pessoa = mc.id_vendedor and cep_ven.st_fatura = 'S') left join "
    "tab_cidade tc_ven on (cep_ven.id_cidade = tc_ven.id_cidade)";
// Reads id_representante from cp_ven, so it needs kVen before it even when no seller column is
// selected. Seller 20 leads to supervisor 22 this way, and seller 21 to supervisor 23.
const std::string kSup = " left join cad_pessoa cp_sup on (cp_sup.id_pessoa = cp_ven.id_representante)";
// Joins the second seller of the invoice. Among the four invoices that count only 101 has one,
// seller 21, so a left join is needed for the other three to remain.
const std::string kVend2 = " left join cad_pessoa vend2 on (mc.id_vendedor2 = vend2.id_pessoa)";
const std::string kTno = " inner join tab_nat_operacao tno on (tno.id_nat_operacao = mc.id_nat_operacao)";
// Depends on kTno, because the class is reached through the nature of operation and not from the
// invoice.
const std::string kTco = " left join tab_classe_operacao tco on (tco.id_classe_operacao = tno.id_classe_operacao)";

// One chosen filter value (a row of tab_relatorio_parametro).
struct Parametro {
    // Number of the filter in the catalogue. Rows with the same number combine into one condition:
    // P(19, 10) and P(19, 11) become in (10,11), in the order given.
    int filtro;
    // Id of the chosen option. It stays empty, and is stored as null, for the filters whose value
    // sits in one of the fields below.
    std::optional<int> opcao;
    // 'S' or 'N' for the product's st_venda. A definition with one row of each expects both tests
    // joined with or, which lets all four invoices through.
    const char* disponivel = nullptr;
    // Start and end are given as year-month-day, while the statement is expected to write them as
    // day.month.year: "2023-01-01" becomes '01.01.2023'.
    const char* inicio = nullptr;
    const char* fim = nullptr;
    // State code as plain text. The value O' is used to prove that an apostrophe is doubled on its
    // way into the definition row and again in the built statement.
    const char* estado = nullptr;
};
// The members left out take their default nullptr, and Definir writes those as SQL null.
Parametro P(int filtro, int opcao) { return {filtro, opcao}; }
Parametro Venda(const char* disponivel) { return {25, std::nullopt, disponivel}; }
// Several ranges do not add up: the last one counts. With 2020 followed by 2023 to 2024, only the
// second is written, so customer 10, registered on 2020-01-15, drops out and invoices 1002, 1003
// and 1004 remain.
Parametro Cadastro(const char* inicio, const char* fim) { return {15, std::nullopt, nullptr, inicio, fim}; }
// Takes the filter number because customers and sellers each have a state filter. Customer states
// are expected as separate comparisons joined with or, seller states as one in list.
Parametro Estado(int filtro, const char* estado) { return {filtro, std::nullopt, nullptr, nullptr, nullptr, estado}; }

// Filters of the fixture catalogue: customer 10 categories, 11 potential, 12
// region, 13 activity, 14 company group, 15 registration date, 16 active,
// 17 state, 18 city, 19 customers; product 20 manufacturer, 21 type, 22
// group, 23 application, 24 cost centre, 25 for sale, 26 products, 27 (no
// rule); seller 30 state, 31 city, 32 supervisor, 33 region, 34 sellers;
// operation 40 class, 41 type, 42 natures.

struct Ordem {
    // A field code, like those in Definicao::colunas. The order list uses the field's expression
    // cut before " as ", so code 39 sorts by sum(mc.vl_total_nf).
    int codigo;
    // "S" adds desc after the expression; "N" adds nothing.
    const char* descendente;
};

// One report as a test describes it, written to the definition tables by Definir. Only the columns
// are needed in most cases, hence the defaults; an empty ordem also tells Conferir to compare rows
// without regard to order.
struct Definicao {
    std::vector<int> colunas;  // field codes, no_coluna 1, 2, ...
    std::vector<Parametro> parametros = {};
    std::vector<Ordem> ordem = {};
    // "S" joins the chosen customer categories with and, "N" with or. Categories 1 and 2 under "S"
    // ask for a customer that is both client and reseller, which only customer 10 is.
    const char* exigirCategoria = "N";
};

// Writes a definition as a single script of inserts. The id must not have been used before in the
// same test, or the new rows would mix with those of the earlier report.
void Definir(BancoTeste& banco, int id, const Definicao& d) {
    // A null pointer becomes the bare word null, not a quoted text, and other values go through
    // LiteralSql. Without that quoting the state O' would end its literal early and break the
    // script.
    const auto sql = [](const char* s) { return s ? LiteralSql(s) : std::string("null"); };
    std::string s = "insert into tab_relatorio (id_relatorio, nm_relatorio, st_exigir_categoria) values (" +
                    std::to_string(id) + ", 'Vendas', " + sql(d.exigirCategoria) + ");\n";
    // The column, parameter and order rows share one counter that starts from the report id, so
    // report 100 uses 10001, 10002 and so on. Up to 99 rows fit before the numbers would run into
    // those of report 101.
    int linha = id * 100;
    // The position is i + 1 because no_coluna counts from 1. It fixes the place in the select
    // list, and the numbers in the expected Group by refer to the same places.
    for (size_t i = 0; i < d.colunas.size(); ++i)
        s += "insert into tab_relatorio_coluna values (" + std::to_string(++linha) + ", " + std::to_string(id) + ", " +
             std::to_string(d.colunas[i]) + ", " + std::to_string(i + 1) + ");\n";
    // Parameters are inserted in the order listed, with rising row ids. The expected text relies
    // on that order: P(14, 2) before P(14, 1) gives in(2,1).
    for (const Parametro& p : d.parametros)
        s += "insert into tab_relatorio_parametro values (" + std::to_string(++linha) + ", " + std::to_string(id) +
             ", " + std::to_string(p.filtro) + ", " + (p.opcao ? std::to_string(*p.opcao) : "null") + ", " +
             sql(p.disponivel) + ", " + sql(p.inicio) + ", " + sql(p.fim) + ", " + sql(p.estado) + ");\n";
    // The sort position also counts from 1 and sets precedence: {39, "S"} before {20, "N"} sorts
    // by total first and by invoice number after it.
    for (size_t i = 0; i < d.ordem.size(); ++i)
        s += "insert into tab_relatorio_ordem values (" + std::to_string(++linha) + ", " + std::to_string(id) + ", " +
             std::to_string(d.ordem[i].codigo) + ", " + std::to_string(i + 1) + ", " + sql(d.ordem[i].descendente) +
             ");\n";
    banco.Executar(s);
}

struct Resultado {
    // Kept apart from sql so that a generator that hands over nothing can be told from one that
    // hands over an empty text.
    bool chamada = false;
    std::string sql;
};

// With REVORAR_GRAVACOES_VENDAS naming a folder (scripts/test-windows),
// each statement built is also recorded there with the definition's
// readings, for the Windows build to build again without an engine; the
// recording must give back the same statement here first.
void Gravar(BancoTeste& banco, int id, int empresa, const Resultado& r) {
    // The variable is read at each call, and when it is unset the function does nothing, so
    // ordinary runs build each statement only once.
    const char* pasta = std::getenv("REVORAR_GRAVACOES_VENDAS");
    if (!pasta) return;
    // The tests that count the statements of a run count the builder's alone.
    const uint64_t enviados = banco.Con().ComandosEnviados;
    // gravada sits between the builder and the database readings, so the second build below goes
    // to the real tables while what it reads is kept for the replay.
    LeituraBanco doBanco(banco.Con());
    teste::LeituraGravada gravada(doBanco);
    // The order inside these braces matters. Braced initialisers are evaluated from left to right,
    // so Montar runs first and fills gravada before Leituras() is taken; the other way round the
    // recording would be empty.
    teste::Montagem m{id,
                      empresa,
                      kInicio,
                      kFim,
                      MontadorRelatorioVendas(gravada).Montar(id, empresa, kInicio, kFim),
                      gravada.Leituras()};
    // Puts the counter back to its value from before the second build, which sent its commands
    // over the same connection. The replay further down needs no such care, since it reads from
    // m.leituras.
    banco.Con().ComandosEnviados = enviados;
    // Holds for a report that produces nothing too: the callback is then not called, r.sql is
    // empty, and the second build must return an empty text as well.
    EXPECT_EQ(m.sql, r.sql);
    teste::LeituraReproduzida reproduzida(m.leituras);
    // Builds a third time from the recorded readings alone. A reading missing from the recording,
    // or one given back differently, shows up here and not first on the machine that later uses
    // the file.
    EXPECT_EQ(MontadorRelatorioVendas(reproduzida).Montar(id, empresa, kInicio, kFim), m.sql);
    const ::testing::TestInfo* t = ::testing::UnitTest::GetInstance()->current_test_info();
    // Counts over the whole run and not per test, so a test that builds dozens of statements gets
    // a separate file name for each: suite, test name, a hyphen and the number.
    static int n = 0;
    teste::EscreverArquivo(
        std::string(pasta) + "/" + t->test_suite_name() + "." + t->name() + "-" + std::to_string(++n) + ".json",
        teste::MontagemEmJson(m));
}

// Builds report id for the fixed period and returns what the callback received, without running
// the statement. Company 0 means no company condition. An exception from the generator passes
// through, and the Resultado is lost with it.
Resultado Gerar(BancoTeste& banco, int id, int empresa = 0) {
    Resultado r;
    GerarRelatorioVendas(id, empresa, kInicio, kFim, banco.Con(),
                         [&](int idRelatorio, const std::string& sql, Conexao&) {
                             // Checks that the generator passes on the id it was called with; the
                             // callback would otherwise accept a statement belonging to another
                             // report.
                             EXPECT_EQ(idRelatorio, id);
                             r.chamada = true;
                             r.sql = sql;
                         });
    // Runs after the generator has returned, so the recording compares its own build with a
    // finished result.
    Gravar(banco, id, empresa, r);
    return r;
}

// Rows of a statement, fields separated by "|" (NULL as nothing).
std::vector<std::string> Linhas(BancoTeste& banco, const std::string& sql) {
    Consulta q(banco.Con());
    // A statement the database refuses throws here. Linhas lets the exception out, and Conferir
    // turns it into a failure of that one case.
    q.Abrir(sql);
    std::vector<std::string> linhas;
    for (size_t i = 0; i < q.Linhas(); ++i) {
        std::string linha;
        // The separator goes before each field but the first, so four NULL fields read "|||" and a
        // single NULL field reads as an empty string. Dates come out as day/month/year, such as
        // 01/01/2024.
        for (size_t j = 0; j < q.NumCampos(); ++j) linha += (j ? "|" : "") + q.Valor(i, j).ComoTexto();
        linhas.push_back(linha);
    }
    return linhas;
}

// googletest creates a new fixture object for each test, so kDados is loaded again each time and
// several tests can use report id 1.
class RelatorioVendasTeste : public ::testing::Test {
protected:
    // kDados holds the business data and one extra field, code 88. The filters and the other field
    // codes used by the tests are not in it, so BancoTeste has to supply that catalogue.
    void SetUp() override { banco.Executar(kDados); }
    BancoTeste banco;
};

struct Caso {
    // Shown by SCOPED_TRACE beside any failure, since all cases of a table share the same
    // assertion lines.
    const char* nome;
    Definicao definicao;
    std::string lista;  // the select list
    bool itens;         // item-level source
    // The joins in the exact order expected. Within a section they follow the planner's own table
    // and not the columns: codes 34, 33, 32, 31, 26 still give type, group, application and cost
    // centre in that order.
    std::string juncoes;
    std::string depois;               // what follows the fixed conditions: company, filters, Group by, Order by
    std::vector<std::string> linhas;  // the rows the statement returns (in order when the report sorts)
    // Company passed to the generator; 0 expects no mc.id_empresa condition, while 2 leaves only
    // invoice 1003.
    int empresa = 0;
};

// Defines each case's report (ids from 100), builds its statement, compares
// it with the expected one and runs it.
void Conferir(BancoTeste& banco, const std::vector<Caso>& casos) {
    for (size_t i = 0; i < casos.size(); ++i) {
        const Caso& c = casos[i];
        SCOPED_TRACE(c.nome);
        // The position in the table decides the id, so the first case is report 100. Conferir can
        // therefore be called only once per test, as a second call would define the same ids
        // again.
        const int id = 100 + static_cast<int>(i);
        Definir(banco, id, c.definicao);
        const Resultado r = Gerar(banco, id, c.empresa);
        // A fatal assertion leaves Conferir altogether, so the cases after this one are not run.
        // The other checks in the loop record their failure and go on.
        ASSERT_TRUE(r.chamada);
        // Compares the whole text, blanks included. A change in spacing or join order fails here
        // even when the database would return the same rows.
        EXPECT_EQ(r.sql,
                  " select " + c.lista + " From " + (c.itens ? kItens : kCabecalho) + c.juncoes + kOnde + c.depois);

        std::vector<std::string> linhas;
        // Text and result are checked separately: a statement may match the expected text and
        // still be refused by the database, which is reported with the engine's message before the
        // loop moves on to the next case.
        try {
            linhas = Linhas(banco, r.sql);
        } catch (const std::exception& e) {
            ADD_FAILURE() << "o banco recusou o comando: " << e.what();
            continue;
        }
        // Copied because the case is const and its rows may need sorting.
        std::vector<std::string> esperadas = c.linhas;
        // Without Order by the database promises no row order, so both sides are sorted before
        // they are compared. When the report sorts, the rows are left alone and their order is
        // part of the test.
        if (c.definicao.ordem.empty()) {
            std::sort(linhas.begin(), linhas.end());
            std::sort(esperadas.begin(), esperadas.end());
        }
        EXPECT_EQ(linhas, esperadas);
    }
}

// Sections come out in a fixed order: product, payment, customer, seller, operation. Columns {16,
// 10, 1, 76, 26} ask for them the other way round and still expect kPro + kPlano + kCli + kVen +
// kTno, while the select list keeps the order asked. Group by lists the positions of the columns
// that are not aggregates: {20, 39, 21, 40} gives 1, 3, and {63, 41}, both aggregates, gives no
// Group by.
TEST_F(RelatorioVendasTeste, ComandoDeCadaDefinicaoEOQueElaDevolve) {
    // The invoices that pass the fixed conditions, for the cases whose filters exclude none of
    // them.
    const std::vector<std::string> todas = {"1001", "1002", "1003", "1004"};
    // The rows follow from kDados. Product 40 is sold 2, 5 and 1 times on invoices 101, 102 and
    // 104, which gives "Parafuso|8"; product 41 once each on 101 and 103, "Tinta|2". Each invoice
    // that must stay out has an item with quantity 9, so letting one through changes these sums:
    // with invoice 105 included, Parafuso would show 17.
    const std::vector<Caso> casos = {
        // The frame: source, fixed conditions, company, grouping.
        {"cabeçalho sem empresa nem filtros",
         {{20, 39}},
         " mc.no_nf as NO_NF, sum(mc.vl_total_nf) as VL_TOTAL_NF",
         false,
         "",
         " Group by 1",
         {"1001|100", "1002|200", "1003|50", "1004|30"}},
        {"empresa seguida do filtro sem branco",
         {{20}, {P(19, 10), P(19, 11)}},
         " mc.no_nf as NO_NF",
         false,
         kCli,
         " and mc.id_empresa = 1and mc.id_destinatario_remetente in (10,11) Group by 1",
         {"1001", "1002", "1004"},
         1},
        {"empresa sem filtros",
         {{20}},
         " mc.no_nf as NO_NF",
         false,
         "",
         " and mc.id_empresa = 2 Group by 1",
         {"1003"},
         2},
        {"coluna de produto: nível de item",
         {{27, 25}},
         " pro.nm_produto as NM_PRODUTO, sum(mci.qt_produto) as QT_PRODUTO",
         true,
         kPro,
         " Group by 1",
         {"Parafuso|8", "Tinta|2"}},
        {"campo de produto sem junção: nível de item só",
         {{20, 25}},
         " mc.no_nf as NO_NF, sum(mci.qt_produto) as QT_PRODUTO",
         true,
         "",
         " Group by 1",
         {"1001|3", "1002|5", "1003|1", "1004|1"}},
        {"filtro de produto sem regra: cabeçalho",
         {{20}, {P(27, 1)}},
         " mc.no_nf as NO_NF",
         false,
         "",
         " Group by 1",
         todas},
        {"agrupamento pula os códigos agregados",
         {{20, 39, 21, 40}},
         " mc.no_nf as NO_NF, sum(mc.vl_total_nf) as VL_TOTAL_NF, mc.dt_emissao as DT_EMISSAO, count(distinct "
         "mc.id_nf_comercio) as QTDE_VENDA",
         false,
         "",
         " Group by 1, 3",
         {"1001|100|01/01/2024|1", "1002|200|20/02/2024|1", "1003|50|31/03/2024|1", "1004|30|10/03/2024|1"}},
        {"ordem cortada antes de ' as '",
         {{20, 39}, {}, {{39, "S"}, {20, "N"}}},
         " mc.no_nf as NO_NF, sum(mc.vl_total_nf) as VL_TOTAL_NF",
         false,
         "",
         " Group by 1 Order by sum(mc.vl_total_nf) desc, mc.no_nf",
         {"1002|200", "1001|100", "1003|50", "1004|30"}},
        {"ordem com AS maiúsculo usada inteira",
         {{88}, {}, {{88, "S"}}},
         " cast(mc.no_nf AS varchar(10))",
         false,
         "",
         " Group by 1 Order by cast(mc.no_nf AS varchar(10)) desc",
         {"1004", "1003", "1002", "1001"}},

        // Section 1, product (item level only).
        {"fabricante: principal e cp_fab",
         {{30}},
         " cp_fab.nm_pesquisa as NM_FABRICANTE",
         true,
         kPro + kFab,
         " Group by 1",
         {"FAB A", "FAB B"}},
        {"colunas de produto em qualquer ordem, junções na da tabela",
         {{34, 33, 32, 31, 26}},
         " tcc.nm_centro_custo as NM_CENTRO_CUSTO, ta_pro.nm_atividade as NM_APLICACAO, tgp.nm_gr_produto as "
         "NM_GR_PRODUTO, ttp.nm_tp_produto as NM_TP_PRODUTO, pro.cd_produto as CD_PRODUTO",
         true,
         kPro + kTtp + kTgp + kTaPro + kTcc,
         " Group by 1, 2, 3, 4, 5",
         {"Fábrica|Indústria|Tintas|Insumo|T-41", "Loja|Varejo|Ferragens|Acabado|P-40"}},

        // Section 2, payment: code order, each join once.
        {"pagamento em ordem de código, cada junção uma vez",
         {{78, 76, 77, 77}},
         " conta.nm_conta as NM_CONTA, plano.nm_plano_pagto as NM_PLANO_PAGTO, Frm.nm_tp_pagto as NM_TP_PAGTO, "
         "Frm.nm_tp_pagto as NM_TP_PAGTO",
         false,
         kPlano + kFrm + kConta,
         " Group by 1, 2, 3, 4",
         {"|||", "Banco X|30 dias|Boleto|Boleto"}},

        // Section 3, customer.
        {"cliente: principal",
         {{2, 20}},
         " cp_cli.nm_pessoa as NM_CLIENTE, mc.no_nf as NO_NF",
         false,
         kCli,
         " Group by 1, 2",
         {"Alfa Comércio|1001", "Beta Ltda|1002", "Beta Ltda|1004", "Gama ME|1003"}},
        {"cliente: principal uma vez, trv_cli, ta",
         {{6, 5}},
         " ta.nm_atividade as NM_ATIVIDADE_CLIENTE, trv_cli.nm_regiao_venda as NM_REGIAO_CLIENTE",
         false,
         kCli + kTrv + kTa,
         " Group by 1, 2",
         {"Indústria|Norte", "Varejo|Norte", "Varejo|Sul"}},
        {"grupo de empresas",
         {{7}},
         " tge.nm_grupo_empresa as NM_GRUPO_EMPRESA",
         false,
         kCli + kTge,
         " Group by 1",
         {"", "Grupo Alfa", "Grupo Beta"}},
        {"endereço de cobrança",
         {{8}},
         " tc_cli.nm_cidade as NM_CIDADE_CLIENTE",
         false,
         kCli + kCepCli,
         " Group by 1",
         {"Aspas", "Rio de Janeiro", "São Paulo"}},
        {"atividade e e-mail: principal, ta, ccp_cli_e",
         {{47, 6}},
         " ccp_cli_e.ds_contato as DS_EMAIL_CLIENTE, ta.nm_atividade as NM_ATIVIDADE_CLIENTE",
         false,
         kCli + kTa + kCcpE,
         " Group by 1, 2",
         {"|Indústria", "|Varejo", "ana@alfa.com.br|Varejo"}},
        {"entrega sozinha traz cp_cli_entrega",
         {{49}},
         " cep_cli_entrega.ds_endereco as DS_ENDERECO_ENTREGA",
         false,
         kCliEntrega + kCepEntrega,
         " Group by 1",
         {"", "Rua da Entrega, 2"}},
        {"entrega e telefone: nenhum cp_cli depois",
         {{53, 46}},
         " tc_cli_entrega.sg_estado as SG_ESTADO_ENTREGA, ccp_cli.ds_contato as DS_TELEFONE_CLIENTE",
         false,
         kCliEntrega + kCepEntrega + kCcp,
         " Group by 1, 2",
         {"|", "RJ|11 5555-0001"}},
        {"cliente e entrega: cp_cli, sem cp_cli_entrega",
         {{52, 2}},
         " tc_cli_entrega.nm_cidade as NM_CIDADE_ENTREGA, cp_cli.nm_pessoa as NM_CLIENTE",
         false,
         kCli + kCepEntrega,
         " Group by 1, 2",
         {"|Beta Ltda", "|Gama ME", "Rio de Janeiro|Alfa Comércio"}},
        {"contato comercial",
         {{87}},
         " ccp_cli_cc.nm_contato as NM_CONTATO_COMERCIAL",
         false,
         kCli + kCcpCc,
         " Group by 1",
         {"", "Bruno"}},
        {"código 63 junta cliente e natureza; tudo agregado, sem Group by",
         {{63, 41}},
         " count(distinct iif(tno.st_venda = 'S', cp_cli.id_pessoa, null)) as QT_CLIENTES, sum(iif(tno.st_venda = "
         "'S', mc.vl_total_nf, 0)) as VL_VENDA",
         false,
         kCli + kTno,
         "",
         {"2|300"}},

        // Section 4, seller.
        {"vendedor: principal",
         {{11}},
         " cp_ven.nm_pessoa as NM_VENDEDOR",
         false,
         kVen,
         " Group by 1",
         {"Vendedor Dois", "Vendedor Um"}},
        {"endereço do vendedor sem o principal",
         {{13}},
         " tc_ven.sg_estado as SG_ESTADO_VENDEDOR",
         false,
         kCepVen,
         " Group by 1",
         {"RJ", "SP"}},
        {"supervisor",
         {{15}},
         " cp_sup.nm_pessoa as NM_SUPERVISOR",
         false,
         kVen + kSup,
         " Group by 1",
         {"Supervisor Norte", "Supervisora Sul"}},
        {"vend2 só com o código 79",
         {{79}},
         " vend2.nm_pessoa as NM_VENDEDOR2",
         false,
         kVend2,
         " Group by 1",
         {"", "Vendedor Dois"}},
        {"vendedor, endereço e vend2 juntos",
         {{79, 13, 11}},
         " vend2.nm_pessoa as NM_VENDEDOR2, tc_ven.sg_estado as SG_ESTADO_VENDEDOR, cp_ven.nm_pessoa as NM_VENDEDOR",
         false,
         kVen + kCepVen + kVend2,
         " Group by 1, 2, 3",
         {"|RJ|Vendedor Dois", "|SP|Vendedor Um", "Vendedor Dois|SP|Vendedor Um"}},

        // Section 5, operation.
        {"natureza",
         {{17}},
         " tno.nm_nat_operacao as NM_NAT_OPERACAO",
         false,
         kTno,
         " Group by 1",
         {"Bonificação", "Devolução", "Venda"}},
        {"classe de operação",
         {{19}},
         " tco.nm_classe_operacao as NM_CLASSE_OPERACAO",
         false,
         kTno + kTco,
         " Group by 1",
         {"Devoluções", "Vendas"}},

        {"todas as seções, na ordem das seções",
         {{16, 10, 1, 76, 26}},
         " tno.id_nat_operacao as ID_NAT_OPERACAO, cp_ven.id_pessoa as ID_VENDEDOR, cp_cli.id_pessoa as ID_CLIENTE, "
         "plano.nm_plano_pagto as NM_PLANO_PAGTO, pro.cd_produto as CD_PRODUTO",
         true,
         kPro + kPlano + kCli + kVen + kTno,
         " Group by 1, 2, 3, 4, 5",
         {"50|20|10|30 dias|P-40", "50|20|10|30 dias|T-41", "50|21|11||P-40", "51|20|12||T-41", "52|21|11||P-40"}},

        // Product filters.
        {"produto: itens 0 a 5 na ordem da tabela",
         {{20}, {Venda("S"), P(24, 1), P(23, 1), P(22, 1), P(21, 1), P(20, 30), P(20, 31)}},
         " mc.no_nf as NO_NF",
         true,
         kPro,
         "and pro.id_fabrica in(30,31) and pro.id_tp_produto in(1) and pro.id_gr_produto in(1) and "
         "pro.id_atividade in(1) and pro.id_centro_custo in(1) and  pro.st_venda = 'S' Group by 1",
         {"1001", "1002", "1004"}},
        {"produto fora de venda",
         {{20}, {Venda("N")}},
         " mc.no_nf as NO_NF",
         true,
         kPro,
         "and  pro.st_venda = 'N' Group by 1",
         {"1001", "1003"}},
        {"produto à venda e fora de venda",
         {{20}, {Venda("S"), Venda("N")}},
         " mc.no_nf as NO_NF",
         true,
         kPro,
         "and ( pro.st_venda = 'S' or pro.st_venda = 'N') Group by 1",
         todas},
        {"lista de produtos substitui os outros",
         {{20}, {P(20, 30), P(26, 41)}},
         " mc.no_nf as NO_NF",
         true,
         kPro,
         "and mci.id_produto in(41) Group by 1",
         {"1001", "1003"}},

        // Customer filters.
        {"categorias exigidas juntas com and",
         {{20}, {P(10, 1), P(10, 2)}, {}, "S"},
         " mc.no_nf as NO_NF",
         false,
         kCli,
         "and (cp_cli.st_cliente = 'S' and cp_cli.st_revenda = 'S') Group by 1",
         {"1001"}},
        {"categorias com or, nome sem os brancos",
         {{20}, {P(10, 2), P(10, 3)}},
         " mc.no_nf as NO_NF",
         false,
         kCli,
         "and (cp_cli.st_revenda = 'S' or cp_cli.st_consumidor_final = 'S') Group by 1",
         {"1001", "1002", "1004"}},
        {"potencial traz o principal",
         {{20}, {P(11, 2)}},
         " mc.no_nf as NO_NF",
         false,
         kCli,
         "and cp_cli.id_potencial in(2) Group by 1",
         {"1002", "1004"}},
        {"região do cliente",
         {{20}, {P(12, 1)}},
         " mc.no_nf as NO_NF",
         false,
         kCli + kTrv,
         "and cp_cli.id_regiao_venda in(1) Group by 1",
         {"1001"}},
        {"atividade do cliente",
         {{20}, {P(13, 1)}},
         " mc.no_nf as NO_NF",
         false,
         kCli + kTa,
         "and cp_cli.id_atividade in(1) Group by 1",
         {"1001", "1003"}},
        {"grupos de empresas",
         {{20}, {P(14, 2), P(14, 1)}},
         " mc.no_nf as NO_NF",
         false,
         kCli + kTge,
         "and cp_cli.id_grupo_empresa in(2,1) Group by 1",
         {"1001", "1002", "1004"}},
        {"cadastro: a última faixa vale e traz o principal",
         {{20}, {Cadastro("2020-01-01", "2020-12-31"), Cadastro("2023-01-01", "2024-12-31")}},
         " mc.no_nf as NO_NF",
         false,
         kCli,
         "and cp_cli.dt_cadastro between '01.01.2023' and '31.12.2024' Group by 1",
         {"1002", "1003", "1004"}},
        {"potencial com entrega: cp_cli no lugar de cp_cli_entrega",
         {{49, 20}, {P(11, 2)}},
         " cep_cli_entrega.ds_endereco as DS_ENDERECO_ENTREGA, mc.no_nf as NO_NF",
         false,
         kCli + kCepEntrega,
         "and cp_cli.id_potencial in(2) Group by 1, 2",
         {"|1002", "|1004"}},
        {"inativos trazem o principal",
         {{20}, {P(16, 0)}},
         " mc.no_nf as NO_NF",
         false,
         kCli,
         "and ( cp_cli.st_ativo_inativo = 'N') Group by 1",
         {"1002", "1004"}},
        {"inativos e ativos",
         {{20}, {P(16, 0), P(16, 1)}},
         " mc.no_nf as NO_NF",
         false,
         kCli,
         "and ( cp_cli.st_ativo_inativo = 'N' or cp_cli.st_ativo_inativo = 'S') Group by 1",
         todas},
        {"dois estados do cliente, um com aspa",
         {{20}, {Estado(17, "SP"), Estado(17, "O'")}},
         " mc.no_nf as NO_NF",
         false,
         kCli + kCepCli,
         "and (tc_cli.sg_estado = 'SP' or tc_cli.sg_estado = 'O''') Group by 1",
         {"1001", "1003"}},
        {"cidade do cliente",
         {{20}, {P(18, 2)}},
         " mc.no_nf as NO_NF",
         false,
         kCli + kCepCli,
         "and tc_cli.id_cidade in (2) Group by 1",
         {"1002", "1004"}},
        {"lista de clientes substitui os outros",
         {{20}, {P(12, 1), P(19, 12)}},
         " mc.no_nf as NO_NF",
         false,
         kCli + kTrv,
         "and mc.id_destinatario_remetente in (12) Group by 1",
         {"1003"}},

        // Seller filters.
        {"dois estados do vendedor numa lista, um com aspa",
         {{20}, {Estado(30, "RJ"), Estado(30, "O'")}},
         " mc.no_nf as NO_NF",
         false,
         kCepVen,
         "and ( tc_ven.sg_estado in( 'RJ','O''') ) Group by 1",
         {"1002", "1004"}},
        {"cidade do vendedor",
         {{20}, {P(31, 1)}},
         " mc.no_nf as NO_NF",
         false,
         kCepVen,
         "and ( tc_ven.id_cidade in (1) ) Group by 1",
         {"1001", "1003"}},
        {"supervisor do vendedor",
         {{20}, {P(32, 23)}},
         " mc.no_nf as NO_NF",
         false,
         kVen + kSup,
         "and ( cp_ven.id_representante in(23) ) Group by 1",
         {"1002", "1004"}},
        {"região do vendedor traz o principal",
         {{20}, {P(33, 1)}},
         " mc.no_nf as NO_NF",
         false,
         kVen,
         "and ( cp_ven.id_regiao_venda in(1) ) Group by 1",
         {"1001", "1003"}},
        {"vendedor: itens 3, 2, 0 e 1 nessa ordem",
         {{20}, {P(31, 1), Estado(30, "SP"), P(32, 22), P(33, 1)}},
         " mc.no_nf as NO_NF",
         false,
         kVen + kCepVen + kSup,
         "and ( cp_ven.id_regiao_venda in(1) )  and ( cp_ven.id_representante in(22) )  and ( tc_ven.sg_estado in( "
         "'SP') )  and ( tc_ven.id_cidade in (1) ) Group by 1",
         {"1001", "1003"}},
        {"lista de vendedores substitui os outros, nos cinco vendedores",
         {{20}, {P(33, 2), P(34, 20)}},
         " mc.no_nf as NO_NF",
         false,
         kVen,
         "and ( ( mc.id_vendedor in (20) ) or ( mc.id_vendedor2 in (20) ) or ( mc.id_vendedor3 in (20) ) or ( "
         "mc.id_vendedor4 in (20) ) or ( mc.id_vendedor5 in (20) )  ) Group by 1",
         {"1001", "1003", "1004"}},

        // Operation filters.
        {"classe de operação filtrada",
         {{20}, {P(40, 2)}},
         " mc.no_nf as NO_NF",
         false,
         kTno + kTco,
         "and tco.id_classe_operacao in(2) Group by 1",
         {"1003"}},
        {"tipos de operação com or, nome sem os brancos",
         {{20}, {P(41, 1), P(41, 3)}},
         " mc.no_nf as NO_NF",
         false,
         kTno,
         "and (tno.st_venda = 'S' or tno.st_bonificacao = 'S') Group by 1",
         {"1001", "1002", "1004"}},
        {"lista de naturezas substitui os outros",
         {{20}, {P(40, 1), P(42, 51)}},
         " mc.no_nf as NO_NF",
         false,
         kTno + kTco,
         "and mc.id_nat_operacao in(51) Group by 1",
         {"1003"}},

        {"filtros de todas as seções, com empresa",
         {{20}, {P(20, 30), P(11, 2), P(32, 23), P(41, 1)}},
         " mc.no_nf as NO_NF",
         true,
         kPro + kCli + kVen + kSup + kTno,
         " and mc.id_empresa = 1and pro.id_fabrica in(30) and cp_cli.id_potencial in(2) and ( "
         "cp_ven.id_representante in(23) )  and (tno.st_venda = 'S') Group by 1",
         {"1002"},
         1},
    };

    // A list of products, customers, sellers or natures replaces the other conditions of its
    // section but not their joins: P(12, 1) with P(19, 12) still expects kTrv, though only the
    // customer list is written. The seller list looks at all five seller columns, so seller 20
    // finds invoice 1004 through id_vendedor5 besides 1001 and 1003.
    Conferir(banco, casos);
}

// The catalogue may hold a filter without an item number: it reads as item 0
// of its table group, with the joins that item needs.
TEST_F(RelatorioVendasTeste, FiltroSemNumeroDeItemEhOItem0) {
    // The third value is the table group: 1 customer, 2 product, 3 seller, 4 operation. These
    // numbers differ from the join sections, where product is 1, customer 3, seller 4 and
    // operation 5.
    banco.Executar(
        "insert into fix_relatorio_filtro values (60, 'Sem item: cliente', 1, null);\n"
        "insert into fix_relatorio_filtro values (61, 'Sem item: produto', 2, null);\n"
        "insert into fix_relatorio_filtro values (62, 'Sem item: vendedor', 3, null);\n"
        "insert into fix_relatorio_filtro values (63, 'Sem item: operação', 4, null);\n");
    // Item 0 is category for customers, manufacturer for products, state for sellers and class for
    // operations. The parameter must fill the field that item reads, so filter 62 takes its value
    // from Estado and the other three take an option. The expected conditions are those of filters
    // 10, 20, 30 and 40.
    Conferir(banco, {
                        {"cliente: categoria",
                         {{20}, {P(60, 2)}},
                         " mc.no_nf as NO_NF",
                         false,
                         kCli,
                         "and (cp_cli.st_revenda = 'S') Group by 1",
                         {"1001"}},
                        {"produto: fabricante, em nível de item",
                         {{20}, {P(61, 31)}},
                         " mc.no_nf as NO_NF",
                         true,
                         kPro,
                         "and pro.id_fabrica in(31) Group by 1",
                         {"1001", "1003"}},
                        {"vendedor: estado",
                         {{20}, {Estado(62, "RJ")}},
                         " mc.no_nf as NO_NF",
                         false,
                         kCepVen,
                         "and ( tc_ven.sg_estado in( 'RJ') ) Group by 1",
                         {"1002", "1004"}},
                        {"operação: classe",
                         {{20}, {P(63, 2)}},
                         " mc.no_nf as NO_NF",
                         false,
                         kTno + kTco,
                         "and tco.id_classe_operacao in(2) Group by 1",
                         {"1003"}},
                    });
}

// A category or operation type whose condition a list replaces is never
// looked up: a missing or unusable catalogue row cannot fail the report.
TEST_F(RelatorioVendasTeste, CatalogoSoConsultadoParaCondicaoEscrita) {
    // The doubled quotes are SQL escapes; the stored name is st_cliente = 'S' or 1, which fails
    // the column name check if it is ever looked up. Category 9 and operation type 9, used below,
    // have no row at all.
    banco.Executar("insert into fix_relatorio_categoria values (8, 'st_cliente = ''S'' or 1', 'Injetada');\n");
    // The list is placed after the category in the first case and before it in the second, so the
    // result must not depend on the order of the parameters.
    Conferir(banco, {
                        {"categoria sem catálogo e lista de clientes",
                         {{20}, {P(10, 9), P(19, 12)}},
                         " mc.no_nf as NO_NF",
                         false,
                         kCli,
                         "and mc.id_destinatario_remetente in (12) Group by 1",
                         {"1003"}},
                        {"categoria inválida e lista de clientes",
                         {{20}, {P(19, 11), P(10, 8)}},
                         " mc.no_nf as NO_NF",
                         false,
                         kCli,
                         "and mc.id_destinatario_remetente in (11) Group by 1",
                         {"1002", "1004"}},
                        {"tipo de operação sem catálogo e lista de naturezas",
                         {{20}, {P(41, 9), P(42, 51)}},
                         " mc.no_nf as NO_NF",
                         false,
                         kTno,
                         "and mc.id_nat_operacao in(51) Group by 1",
                         {"1003"}},
                    });
}

// The join planner called by itself brings the principal join that customer
// items 1, 5 and 6 and seller item 3 write on.
TEST_F(RelatorioVendasTeste, MontarJuncoesSozinhoTrazOPrincipalDosFiltros) {
    struct CasoJuncao {
        const char* nome;
        Parametro parametro;
        // Section number as the join planner counts: 3 is the customer and 4 the seller.
        int secao;
        // Exactly one join is expected for each case. Column 20 needs none, so what the planner
        // returns can come only from the filter.
        std::string juncoes;
    };
    const CasoJuncao casos[] = {
        {"potencial do cliente", P(11, 2), 3, kCli},
        {"cadastro do cliente", Cadastro("2023-01-01", "2024-12-31"), 3, kCli},
        {"cliente ativo", P(16, 1), 3, kCli},
        {"região do vendedor", P(33, 1), 4, kVen},
    };
    // A new id for each case keeps the filter of one definition out of the next.
    int id = 1;
    for (const CasoJuncao& c : casos) {
        SCOPED_TRACE(c.nome);
        Definir(banco, id, {{20}, {c.parametro}});
        // The planner reads the definition from the database by report id, so it can be called
        // without generating the report; only Definir has to run first.
        EXPECT_EQ(MontarJuncoes(c.secao, id, banco.Con()), c.juncoes);
        ++id;
    }
}

TEST_F(RelatorioVendasTeste, RelatorioSemColunasNaoProduzNada) {
    // A filter and a sort order are defined, and a company is passed below, so the empty result
    // can come only from the missing columns.
    Definir(banco, 1, {{}, {P(19, 10)}, {{20, "N"}}});
    // Taken after Definir so that the inserts are not counted.
    const uint64_t antes = banco.Con().ComandosEnviados;
    const Resultado r = Gerar(banco, 1, 1);
    // With no columns the callback must not be called at all, not even with an empty statement.
    EXPECT_FALSE(r.chamada);
    EXPECT_EQ(banco.Con().ComandosEnviados - antes, 1u);  // the select list only
}

// One select list, two source counts, the planner's counts, the filter
// builder's queries, one group list and one order list.
TEST_F(RelatorioVendasTeste, ConsultasDeUmaExecucao) {
    // Counts the filters in the catalogue itself, so the expected totals follow when filters are
    // added to a group. The argument is the table group: 1 customer, 2 product, 3 seller, 4
    // operation.
    const auto filtrosDoGrupo = [&](int grupo) {
        return std::stoi(banco.Texto("select count(*) from fix_relatorio_filtro where id_relatorio_tabela = " +
                                     std::to_string(grupo)));
    };
    // Filter builder: its filter list, one parameter query per filter of the
    // table group, one lookup per category or operation type chosen, and
    // st_exigir_categoria in section 3.
    const int filtrosCliente = 1 + 1 + filtrosDoGrupo(1);
    // One query for the list of filters and one for each filter in the group, chosen or not. With
    // the five seller filters 30 to 34 that makes 6.
    const int filtrosVendedor = 1 + filtrosDoGrupo(3);
    const int filtrosOperacao = 1 + filtrosDoGrupo(4);
    // Enters only the item-level total: at header level the product filters are expected to cost
    // nothing.
    const int filtrosProduto = 1 + filtrosDoGrupo(2);

    // Header level, two categories and one operation type (customer item 1
    // and seller item 3 fire principal joins without a query of their own).
    Definir(banco, 1, {{2, 20}, {P(10, 1), P(10, 2), P(41, 1), P(11, 2), P(33, 1)}, {{20, "N"}}});
    // Read after the definition is written, and again before the second report, so each difference
    // covers one generation only.
    uint64_t antes = banco.Con().ComandosEnviados;
    Resultado r = Gerar(banco, 1);
    ASSERT_TRUE(r.chamada);
    // The alias mci occurs only in the item-level source, so its absence proves the count below
    // was taken at header level. The item-level part makes the opposite check.
    EXPECT_EQ(r.sql.find("mci"), std::string::npos);
    EXPECT_EQ(
        banco.Con().ComandosEnviados - antes,
        static_cast<uint64_t>(1 + 2 + 26 + (filtrosCliente + 2) + filtrosVendedor + (filtrosOperacao + 1) + 1 + 1));

    // Item level.
    Definir(banco, 2, {{26}});
    // This report has one product column, no filters and no sort order, yet the sum still includes
    // the filter queries of all four groups and the order list: they are sent even when they
    // return nothing.
    antes = banco.Con().ComandosEnviados;
    r = Gerar(banco, 2);
    ASSERT_TRUE(r.chamada);
    EXPECT_NE(r.sql.find("mci"), std::string::npos);
    // The planner is expected to need 33 counts here against 26 at header level, and the product
    // filters are added. With 8 product, 10 customer, 5 seller and 3 operation filters in the
    // catalogue the total is 1 + 2 + 33 + 9 + 12 + 6 + 4 + 1 + 1 = 69.
    EXPECT_EQ(banco.Con().ComandosEnviados - antes, static_cast<uint64_t>(1 + 2 + 33 + filtrosProduto + filtrosCliente +
                                                                          filtrosVendedor + filtrosOperacao + 1 + 1));
}

// Category and operation-type names go into the statement unquoted: only a
// plain column name passes, and a missing catalogue row is an error too.
TEST_F(RelatorioVendasTeste, NomesDosCatalogosQueNaoSaoColunas) {
    // Three ways a stored name can be unusable: null, a whole expression, and a column name with a
    // stray parenthesis. A null name appears in the message as an empty text between quotes.
    banco.Executar(
        "insert into fix_relatorio_categoria values (7, null, 'Sem nome');\n"
        "insert into fix_relatorio_categoria values (8, 'st_cliente = ''S'' or 1', 'Injetada');\n"
        "insert into fix_relatorio_tp_operacao values (8, 'st_venda)', 'Quebrada');\n");
    struct CasoCatalogo {
        Parametro parametro;
        // The complete message, compared word for word, so it also fixes which catalogue table and
        // which number are named.
        const char* mensagem;
    };
    const CasoCatalogo casos[] = {
        {P(10, 9), "Categoria 9 não encontrada em fix_relatorio_categoria."},
        {P(10, 7), "Categoria 7 de fix_relatorio_categoria com nome de coluna inválido: \"\"."},
        {P(10, 8), "Categoria 8 de fix_relatorio_categoria com nome de coluna inválido: \"st_cliente = 'S' or 1\"."},
        {P(41, 9), "Tipo de operação 9 não encontrado em fix_relatorio_tp_operacao."},
        {P(41, 8), "Tipo de operação 8 de fix_relatorio_tp_operacao com nome de coluna inválido: \"st_venda)\"."},
    };
    int id = 1;
    for (const CasoCatalogo& c : casos) {
        SCOPED_TRACE(c.mensagem);
        Definir(banco, id, {{20}, {c.parametro}});
        // The generator is called directly here and not through Gerar, because the exception would
        // discard the Resultado and with it the knowledge of whether the callback ran.
        bool chamada = false;
        try {
            GerarRelatorioVendas(id, 0, kInicio, kFim, banco.Con(),
                                 [&](int, const std::string&, Conexao&) { chamada = true; });
            // Reached only when no exception was thrown, which means the bad name went into a
            // statement.
            ADD_FAILURE() << "sem erro";
        } catch (const ErroBanco& e) {
            // ErroBanco is handled ahead of Erro, so a refusal by the database is not mistaken for
            // the generator's own check. The name has to be caught before any statement containing
            // it is run.
            ADD_FAILURE() << "erro do banco: " << e.what();
        } catch (const Erro& e) {
            EXPECT_EQ(std::string(e.what()), c.mensagem);
        }
        // The error must come before the statement is handed over; an error after the callback
        // would fail here even with the right message.
        EXPECT_FALSE(chamada);
        ++id;
    }
}

TEST_F(RelatorioVendasTeste, CampoSemCatalogoChegaComoErroDoBanco) {
    // Unlike a bad category name, an unknown field code is not stopped while the statement is
    // built; the fault shows only when the database runs it.
    Definir(banco, 1, {{20, 99}});
    bool chamada = false;
    // The ErroBanco is thrown inside the callback and has to travel out through
    // GerarRelatorioVendas unchanged; if the generator swallowed or replaced it, this expectation
    // would fail.
    EXPECT_THROW(GerarRelatorioVendas(1, 0, kInicio, kFim, banco.Con(),
                                      [&](int, const std::string& sql, Conexao& c) {
                                          // Set before the statement is opened, since Abrir throws
                                          // and nothing after it would run.
                                          chamada = true;
                                          Consulta q(c);
                                          q.Abrir(sql);  // as the sheet writer runs it
                                      }),
                 ErroBanco);
    // Proves that the error came from running the statement and not from building it.
    EXPECT_TRUE(chamada);
}

// Needs no database, so it uses TEST and not the fixture. It fixes the rule that guards names
// written unquoted into conditions such as cp_cli.st_cliente = 'S'.
TEST(IdentificadorSimples, SoLetrasDigitosSublinhaECifraoAte63) {
    // The accepted names cover both letter cases, a digit, a dollar sign, a leading underscore and
    // the longest permitted length, 63 characters.
    for (const std::string& nome :
         std::vector<std::string>{"st_cliente", "ST_REVENDA", "st$2", "_x", std::string(63, 'a')})
        EXPECT_TRUE(EhIdentificadorSimples(nome)) << nome;
    // The empty name and one of 64 characters fall just outside the limits. The qualified name
    // cp_cli.st is refused because the condition puts the alias in front itself, and "ação"
    // because accented letters do not count as letters here.
    for (const std::string& nome : std::vector<std::string>{"", std::string(64, 'a'), "st cliente", "st_cliente;",
                                                            "cp_cli.st", "st-x", "ação", "st\"x", "x'"})
        EXPECT_FALSE(EhIdentificadorSimples(nome)) << nome;
}

}  // namespace
}  // namespace revorar
