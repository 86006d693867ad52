// The sales report sheet, fed statements directly and through the report
// builder, read back with xlrd: bold titles from the column list, cells typed
// by the field's Firebird type and formatted by its name, and the totals row;
// the ERP's number masks as the workbook takes them.
#include "report/planilha_relatorio.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ambiente_planilhas.h"
#include "db/erro_banco.h"
#include "platform/data_hora.h"
#include "platform/erro.h"
#include "platform/texto.h"
#include "report/gerar_relatorio_vendas.h"
#include "report/mascaras.h"

namespace revorar {
namespace {

using teste::CelulaLida;
using teste::kMascaraQuantidade;
using teste::kMascaraValor;
using teste::PastaLida;

// Compared with the format text as stored in the workbook, so the quotes around R$ are part of the
// expected string.
const char* const kMoeda = "\"R$ \"#,##0.00";  // the writer's own currency display
const char* const kGeral = "General";

// Both separators must be exchanged in one pass. Replacing them one after the other would merge
// them: "#,##0.00" would first become "#.##0.00" and then "#,##0,00".
TEST(TrocarSeparadores, TrocaVirgulaEPontoESoIsso) {
    struct Caso {
        const char* mascara;
        const char* esperado;
    };
    // The two-section mask shows that text outside the digits, such as R$, the semicolon and the
    // parentheses, passes through untouched; "" and "000" have no separator and come back equal.
    const Caso casos[] = {
        {"#,##0.000", "#.##0,000"},
        {"", ""},
        {"#,##0.00", "#.##0,00"},
        {"0.0%", "0,0%"},
        {"R$ #,##0.00;(R$ #,##0.00)", "R$ #.##0,00;(R$ #.##0,00)"},
        {"000", "000"},
    };
    for (const Caso& c : casos) EXPECT_EQ(TrocarSeparadores(c.mascara), c.esperado) << c.mascara;
}

// Definir stores a report's definition, and Gerar writes its workbook and reads it back. The
// writer receives only the id, so the file is found by the name stored with the definition: both
// calls need the same `nome`. Several reports may share one test's database as long as their ids
// and names differ.
class PlanilhaRelatorio : public teste::AmbientePlanilhas {
protected:
    // Report `id` named `nome`, with st_nao_totalizar given as SQL, and one
    // column per caption in that order (nullptr: a field code without a
    // catalogue row). The columns are inserted last first, so only their
    // no_coluna puts them in order.
    void Definir(int id, const std::string& nome, const std::string& naoTotalizar,
                 const std::vector<const char*>& legendas) {
        // `naoTotalizar` is spliced in unquoted so that a caller can pass null as well as a
        // string; a string must bring its own quotes, as in "'S'". The name is quoted here by
        // LiteralSql.
        std::string s = "insert into tab_relatorio (id_relatorio, nm_relatorio, st_nao_totalizar) values (" +
                        std::to_string(id) + ", " + LiteralSql(nome) + ", " + naoTotalizar + ");\n";
        // The index is unsigned, so it is tested before it is decremented: the body sees size-1
        // down to 0, and an empty list inserts no column at all.
        for (size_t k = legendas.size(); k-- > 0;) {
            // One number serves as field code and as key of the column row. The factor keeps
            // reports apart: the third column of report 2 is 2002. It holds for up to 1000 columns
            // per report.
            const int campo = 1000 * id + static_cast<int>(k);
            // For nullptr just the catalogue row is skipped. The column row below is still
            // inserted, so its field code points at nothing.
            if (legendas[k])
                s += "insert into fix_relatorio_campo (id_relatorio_campo, ds_legenda_coluna) values (" +
                     std::to_string(campo) + ", " + LiteralSql(legendas[k]) + ");\n";
            // The values go by position, with the column's order number last: 10, 20, 30 and so
            // on, following the caption's place in the list and not the order of insertion.
            s += "insert into tab_relatorio_coluna values (" + std::to_string(campo) + ", " + std::to_string(id) +
                 ", " + std::to_string(campo) + ", " + std::to_string(10 * (k + 1)) + ");\n";
        }
        // The whole definition goes to the database as one script, which is why each statement
        // above ends in a semicolon.
        banco.Executar(s);
    }
    // Writes the workbook for a report that Definir has already stored, then reads the file back
    // from disk, so the checks see what was saved and not the writer's state.
    PastaLida Gerar(int id, const std::string& sql, const std::string& nome) {
        GerarPlanilhaRelatorio(id, sql, banco.Con());
        return Ler(Arquivo(nome));
    }
};

// One select of the given field list per record, joined by union all.
std::string Registros(const std::vector<std::string>& registros) {
    std::string sql;
    // rdb$database holds a single row, so each select yields exactly one record. A union takes its
    // field names from its first select, so only the first record needs aliases, and they decide
    // the type and format of the whole column.
    for (const std::string& r : registros)
        sql += (sql.empty() ? "" : " union all ") + ("select " + r + " from rdb$database");
    return sql;
}

// All cases share one sheet: each is a column of the same single record, with its own SQL
// expression as caption. A title over the wrong column therefore shows up as a text mismatch, and
// every failure names its case.
TEST_F(PlanilhaRelatorio, CelulasTipadasPelaClasseDoCampoEFormatadasPeloNome) {
    struct Caso {
        const char* campo;    // expression and alias in the select list
        const char* tipo;     // what xlrd sees; "ausente" for no cell at all
        const char* texto;    // of a text cell
        double numero;        // of a number or date cell
        const char* formato;  // as the file stores it
    };
    // A date serial counts days from 30 December 1899, so 5 March 2024 is 45356 and 18:00 on that
    // day adds 18/24 = 0.75.
    const double k5Mar2024 = DataHora::De(2024, 3, 5).Serial();
    const Caso casos[] = {
        // text class: "'" + the text, so codes keep their zeros and numbers stay text
        {"cast('0042' as varchar(10)) as CD_CLIENTE", "texto", "0042", 0, kGeral},
        {"cast(42 as integer) as NUMERO", "texto", "42", 0, kGeral},
        {"cast(-7 as smallint) as PEQUENO", "texto", "-7", 0, kGeral},
        {"cast(9000000000 as bigint) as GRANDE", "texto", "9000000000", 0, kGeral},
        {"cast(15 as numeric(15,0)) as SEM_CASAS", "texto", "15", 0, kGeral},
        {"cast('12,5' as varchar(10)) as TEXTO_NUMERICO", "texto", "12,5", 0, kGeral},
        {"cast('''citação' as varchar(20)) as ASPAS", "texto", "'citação", 0, kGeral},
        {"cast('10:20:30' as time) as HORA", "texto", "10:20:30", 0, kGeral},
        {"cast(null as varchar(5)) as TEXTO_VAZIO", "texto", "", 0, kGeral},
        // date class: a date value, nothing at all when empty or day zero
        {"cast('2024-03-05' as date) as DT_EMISSAO", "data", "", k5Mar2024, "dd/mm/yyyy"},
        {"cast('2024-03-05 18:00:00' as timestamp) as DH_CADASTRO", "data", "", k5Mar2024 + 0.75,
         "dd/mm/yyyy hh:mm:ss"},
        {"cast(null as date) as DT_VAZIA", "ausente", "", 0, ""},
        {"cast('1899-12-30' as date) as DT_ZERO", "ausente", "", 0, ""},
        // numeric class without a special name: currency, exact to four places
        {"cast(12.34 as numeric(15,2)) as VL_TOTAL", "numero", "", 12.34, kMoeda},
        {"cast(1.2345 as numeric(18,4)) as VL_PRECISO", "numero", "", 1.2345, kMoeda},
        {"cast(1.25 as numeric(4,2)) as VL_SMALLINT", "numero", "", 1.25, kMoeda},  // every storage of a scale
        {"cast(-3.5 as numeric(9,2)) as VL_INTEGER", "numero", "", -3.5, kMoeda},
        {"cast(2.5 as double precision) as VL_DUPLO", "numero", "", 2.5, kMoeda},
        {"cast(0.1 as float) as VL_FLOAT", "numero", "", 0.1, kMoeda},
        {"cast(null as numeric(15,2)) as VL_VAZIO", "numero", "", 0, kMoeda},
        {"cast(55.5 as numeric(15,4)) as \"participacao\"", "numero", "", 55.5, kMoeda},
        {"cast(4 as numeric(15,4)) as \"qt_produto\"", "numero", "", 4, kMoeda},
        // numeric class with a special name: the named format, the value as a double
        {"cast(3.5 as numeric(15,4)) as QT_PRODUTO", "numero", "", 3.5, kMascaraQuantidade},
        {"cast(2 as double precision) as QTDE_VENDA", "numero", "", 2, kMascaraQuantidade},
        {"cast(0.125 as numeric(15,4)) as QTDE_VENDA_AVALIACAO_GERAL", "numero", "", 0.125, "##0.0%"},
        {"cast(9.99 as numeric(15,2)) as VL_UNITARIO", "numero", "", 9.99, kMascaraValor},
        {"cast(55.5 as numeric(15,4)) as PARTICIPACAO", "numero", "", 55.5, "###,##0.00"},
        {"cast(1.5 as numeric(15,4)) as \"vl_total_peso_liq\"", "numero", "", 1.5, "###,##0.00"},
        {"cast(2.5 as numeric(15,4)) as \"Vl_Total_Peso_Brut\"", "numero", "", 2.5, "###,##0.00"},
    };
    std::vector<const char*> legendas;
    std::string campos;
    for (const Caso& c : casos) {
        // Only the pointer is kept, which is enough because the captions are string literals and
        // outlive the vector.
        legendas.push_back(c.campo);
        campos += std::string(campos.empty() ? "" : ", ") + c.campo;
    }
    Definir(1, "Vendas", "null", legendas);
    const PastaLida l = Gerar(1, Registros({campos}), "Vendas");
    // Titles, one record and totals make three rows. The checks below address row 3, so the test
    // stops here if the count is wrong.
    ASSERT_EQ(l.linhas, 3);

    // Rows and columns of the sheet read back are counted from 1.
    int coluna = 1;
    for (const Caso& c : casos) {
        const CelulaLida& titulo = l.Em(1, coluna);
        EXPECT_EQ(titulo.texto, c.campo);
        EXPECT_TRUE(titulo.negrito) << c.campo;

        const CelulaLida& cel = l.Em(2, coluna);
        EXPECT_EQ(cel.tipo, c.tipo) << c.campo;
        EXPECT_EQ(cel.texto, c.texto) << c.campo;
        // The comparison allows only the last few bits to differ. A float 0.1 widened to double is
        // about 0.1000000015 and would fail, so VL_FLOAT passes only when the value is rounded to
        // the four places of currency.
        EXPECT_DOUBLE_EQ(cel.numero, c.numero) << c.campo;
        EXPECT_EQ(cel.formato, c.tipo == std::string("ausente") ? "" : c.formato) << c.campo;
        EXPECT_FALSE(cel.negrito) << c.campo;

        // Totals: a bold sum under every numeric column, nothing under the others.
        const CelulaLida& total = l.Em(3, coluna);
        // `tipo` is a plain char pointer, so it is wrapped in a string to compare the text and not
        // the addresses.
        if (c.tipo == std::string("numero")) {
            // References are relative to the totals cell: from row 3, R[-1] is row 2, the only
            // record. A missing formula is turned into "" so that it fails as a mismatch instead
            // of throwing from at().
            EXPECT_EQ(l.formulas.count({3, coluna}) ? l.formulas.at({3, coluna}) : "", "=SUM(R[-1]C:R[-1]C)")
                << c.campo;
            // With one record the total equals the cell above it; for the null value both are 0.
            EXPECT_DOUBLE_EQ(total.numero, c.numero) << c.campo;
            EXPECT_EQ(total.formato, c.formato) << c.campo;  // shown as its column
            EXPECT_TRUE(total.negrito) << c.campo;
        } else if (coluna > 1) {
            // Column 1 is left out of this check because its totals cell holds the label.
            EXPECT_EQ(total.tipo, "ausente") << c.campo;
        }
        ++coluna;
    }
    // The label appears in column 1 because the first case is a text field; a numeric first field
    // would put its sum there.
    EXPECT_EQ(l.Em(3, 1).texto, "TOTAL:");
    EXPECT_TRUE(l.Em(3, 1).negrito);
}

// The same three records are written once per flag value, so the flag alone decides whether there
// is a fifth row.
TEST_F(PlanilhaRelatorio, LinhaDeTotaisSalvoComSMaiusculo) {
    const std::string sql =
        Registros({"cast('Alfa' as varchar(10)) as NM_CLIENTE, cast(1 as integer) as NO_NF, "
                   "cast(10.5 as numeric(15,2)) as VL_TOTAL",
                   "cast('Beta' as varchar(10)), cast(2 as integer), cast(0.25 as numeric(15,2))",
                   "cast('Gama' as varchar(10)), cast(3 as integer), cast(-1 as numeric(15,2))"});
    struct Caso {
        const char* naoTotalizar;
        bool totais;
    };
    // Only a capital S suppresses the totals. Lower case, another letter, null and the empty
    // string all keep them.
    const Caso casos[] = {{"'S'", false}, {"'s'", true}, {"'N'", true}, {"null", true}, {"''", true}};
    int id = 1;
    for (const Caso& c : casos) {
        // Each case gets its own report name and so its own file; a result left by an earlier case
        // cannot be read by mistake.
        const std::string nome = "Totais " + std::to_string(id);
        Definir(id, nome, c.naoTotalizar, {"Cliente", "Nota", "Valor"});
        // The id moves on only here, after the name and the definition have used it.
        const PastaLida l = Gerar(id++, sql, nome);
        // Records in rows 2 to 4, in the order the statement returns them.
        EXPECT_EQ(l.Em(2, 1).texto, "Alfa") << c.naoTotalizar;
        EXPECT_EQ(l.Em(4, 1).texto, "Gama") << c.naoTotalizar;
        EXPECT_EQ(l.Em(3, 3).numero, 0.25) << c.naoTotalizar;
        if (!c.totais) {
            // One title row and three records, with nothing below them.
            EXPECT_EQ(l.linhas, 4) << c.naoTotalizar;
            EXPECT_TRUE(l.formulas.empty()) << c.naoTotalizar;
            continue;
        }
        ASSERT_EQ(l.linhas, 5) << c.naoTotalizar;
        EXPECT_EQ(l.Em(5, 1).tipo, "texto");
        EXPECT_EQ(l.Em(5, 1).texto, "TOTAL:");
        EXPECT_TRUE(l.Em(5, 1).negrito);
        EXPECT_FALSE(l.Tem(5, 2)) << "an integer column is text: no sum";
        // Comparing the whole map also proves that no other cell holds a formula. From row 5,
        // R[-3] to R[-1] are rows 2 to 4, the three records.
        EXPECT_EQ(l.formulas, (std::map<std::pair<int, int>, std::string>{{{5, 3}, "=SUM(R[-3]C:R[-1]C)"}}));
        // 10.5 + 0.25 - 1 = 9.75, so the negative value is subtracted.
        EXPECT_EQ(l.Em(5, 3).numero, 9.75);  // the cached total a reader that does not recalculate shows
        EXPECT_TRUE(l.Em(5, 3).negrito);
    }
}

// With a numeric field first, the sum and the label compete for the same cell and the sum wins.
TEST_F(PlanilhaRelatorio, PrimeiraColunaNumericaTomaOLugarDoRotulo) {
    Definir(1, "Valores", "null", {"Valor", "Cliente"});
    const PastaLida l = Gerar(1,
                              Registros({"cast(100 as numeric(15,2)) as VL_TOTAL, cast('a' as varchar(5)) as NOME",
                                         "cast(23.45 as numeric(15,2)), cast('b' as varchar(5))"}),
                              "Valores");
    ASSERT_EQ(l.linhas, 4);
    EXPECT_EQ(l.Em(4, 1).tipo, "numero");
    // 100 + 23.45, summed over rows 2 and 3.
    EXPECT_EQ(l.Em(4, 1).numero, 123.45);
    EXPECT_TRUE(l.Em(4, 1).negrito);
    EXPECT_EQ(l.formulas.at({4, 1}), "=SUM(R[-2]C:R[-1]C)");
    // The label is dropped and not moved to the next free column: the text column's totals cell
    // does not exist.
    EXPECT_FALSE(l.Tem(4, 2));
}

TEST_F(PlanilhaRelatorio, ResultadoVazioTitulosELinhaDeTotaisComZeros) {
    const std::string campos =
        "cast('x' as varchar(5)) as NM_CLIENTE, cast(1 as numeric(15,2)) as VL_TOTAL, "
        "cast(1 as integer) as NO_NF, cast(1 as numeric(15,4)) as QT_PRODUTO";
    // The false condition returns no record but still describes the fields, so the writer can tell
    // numeric columns from text ones without seeing a value.
    const std::string vazio = "select " + campos + " from rdb$database where 1 = 0";
    Definir(1, "Vazio", "null", {"Cliente", "Valor", "Nota", "Quantidade"});
    const PastaLida l = Gerar(1, vazio, "Vazio");
    // The titles, then the totals row directly under them.
    ASSERT_EQ(l.linhas, 2);
    EXPECT_EQ(l.Em(1, 4).texto, "Quantidade");
    EXPECT_EQ(l.Em(2, 1).texto, "TOTAL:");
    EXPECT_TRUE(l.Em(2, 1).negrito);
    // A plain bold 0, not a sum of the totals row itself, shown as its column would be.
    for (const auto& [coluna, formato] : {std::pair{2, kMoeda}, std::pair{4, kMascaraQuantidade}}) {
        EXPECT_EQ(l.Em(2, coluna).tipo, "numero") << coluna;
        EXPECT_EQ(l.Em(2, coluna).numero, 0) << coluna;
        EXPECT_EQ(l.Em(2, coluna).formato, formato) << coluna;
        EXPECT_TRUE(l.Em(2, coluna).negrito) << coluna;
    }
    // An integer field is written as text and gets no total here either.
    EXPECT_FALSE(l.Tem(2, 3));
    EXPECT_TRUE(l.formulas.empty());

    Definir(2, "Vazio sem totais", "'S'", {"Cliente", "Valor", "Nota", "Quantidade"});
    // With neither records nor totals, only the title row is left.
    EXPECT_EQ(Gerar(2, vazio, "Vazio sem totais").linhas, 1);
}

// Titles come from the report's columns and cells from the statement's fields. They are matched by
// position alone, so the two lists may differ in length.
TEST_F(PlanilhaRelatorio, TitulosPareadosPorPosicao) {
    // A column without catalogue row: an empty bold title. More titles than
    // fields, and more fields than titles: everything is written.
    Definir(1, "Mais titulos", "'S'", {"Primeira", nullptr, "Terceira"});
    const PastaLida a =
        Gerar(1, "select cast('a' as varchar(5)) as A, cast('b' as varchar(5)) as B from rdb$database", "Mais titulos");
    // Three columns although the statement has two fields: the third exists through its title
    // alone.
    EXPECT_EQ(a.colunas, 3);
    EXPECT_EQ(a.Em(1, 1).texto, "Primeira");
    // A missing caption gives a real text cell that is empty, not an absent cell, so it can carry
    // the bold format.
    EXPECT_EQ(a.Em(1, 2).tipo, "texto");
    EXPECT_EQ(a.Em(1, 2).texto, "");
    EXPECT_TRUE(a.Em(1, 2).negrito);
    EXPECT_EQ(a.Em(1, 3).texto, "Terceira");
    EXPECT_EQ(a.Em(2, 2).texto, "b");
    // No field stands under the third title, so the record has no cell there.
    EXPECT_FALSE(a.Tem(2, 3));

    Definir(2, "Mais campos", "'S'", {"Única"});
    const PastaLida b = Gerar(2,
                              "select cast('a' as varchar(5)) as A, cast('b' as varchar(5)) as B, "
                              "cast(3.5 as numeric(15,2)) as C from rdb$database",
                              "Mais campos");
    EXPECT_EQ(b.Em(1, 1).texto, "Única");
    // The reverse case: a field beyond the last title has no title cell, yet its value is still
    // written and typed below.
    EXPECT_FALSE(b.Tem(1, 2));
    EXPECT_EQ(b.Em(2, 2).texto, "b");
    EXPECT_EQ(b.Em(2, 3).numero, 3.5);
}

// Dropping a column that the report's own query reads makes that query fail, before any data has
// been fetched.
TEST_F(PlanilhaRelatorio, ErroAoLerORelatorioNaoTocaEmArquivo) {
    banco.Executar("alter table tab_relatorio drop st_nao_totalizar");
    // The setup has already sent commands on this connection, so only the difference counts. A
    // difference of one means the main statement was not sent after the failure.
    const uint64_t antes = banco.Con().ComandosEnviados;
    EXPECT_THROW(GerarPlanilhaRelatorio(1, "select 1 as a from rdb$database", banco.Con()), ErroBanco);
    EXPECT_EQ(banco.Con().ComandosEnviados - antes, 1u);
    // Not even the output folder may have been created.
    EXPECT_FALSE(std::filesystem::exists(PastaExcel()));
}

// Currency is a 64-bit integer counting ten-thousandths, so its limit is about 922337203685477.58.
// Beyond it the writer must throw rather than store a wrapped value.
TEST_F(PlanilhaRelatorio, ValorForaDoAlcanceDaMoedaEhRecusadoEmVezDeVirarOutroNumero) {
    struct Caso {
        const char* campo;
        bool cabe;
    };
    // 922337203685476.5 becomes 9223372036854765000, just under the limit of 9223372036854775807.
    // The numeric(18,2) value 10000000000000000.00 fits its own storage as 10^18, but going from
    // two to four decimals multiplies it by 100, and 10^20 does not fit.
    const Caso casos[] = {
        {"cast(922337203685476.5 as double precision)", true},
        {"cast(-922337203685476.5 as double precision)", true},
        {"cast(1e16 as double precision)", false},
        {"cast(-1e300 as double precision)", false},
        {"cast(92233720368547.58 as numeric(18,2))", true},
        {"cast(10000000000000000.00 as numeric(18,2))", false},
        {"cast(-10000000000000000.00 as numeric(18,2))", false},
    };
    int id = 1;
    for (const Caso& c : casos) {
        const std::string nome = "Moeda " + std::to_string(id);
        Definir(id, nome, "'S'", {"Valor"});
        const std::string sql = std::string("select ") + c.campo + " as VL_TOTAL from rdb$database";
        if (c.cabe) {
            EXPECT_NO_THROW(GerarPlanilhaRelatorio(id, sql, banco.Con())) << c.campo;
        } else {
            // Caught by hand and not with EXPECT_THROW because the message is checked too;
            // reaching the line after the call is itself a failure.
            try {
                GerarPlanilhaRelatorio(id, sql, banco.Con());
                ADD_FAILURE() << c.campo << " virou outro número";
            } catch (const Erro& e) {
                const std::string texto = e.what();
                EXPECT_NE(texto.find("VL_TOTAL na linha 2"), std::string::npos) << texto;
                EXPECT_NE(texto.find("não cabe num número de 64 bits com 4 casas decimais"), std::string::npos)
                    << texto;
            }
        }
        ++id;
    }
}

// The workbook's calendar begins on 1 January 1900: an earlier date that is
// not the empty value is refused with its field and line, and the previous
// workbook stays.
TEST_F(PlanilhaRelatorio, DataAntesDe1900EhRecusadaComCampoELinha) {
    struct Caso {
        const char* tipo;
        const char* valor;
        const char* data;
    };
    // 31 December 1899 has serial 1 and is the last day refused. The timestamp has a serial of
    // about 0.42: day zero counts as empty only at exactly midnight.
    const Caso casos[] = {
        {"date", "1899-12-31", "31/12/1899"},
        {"timestamp", "1899-12-30 10:00:00", "30/12/1899"},  // day zero, but not midnight
        {"date", "1000-01-01", "01/01/1000"},
    };
    int id = 1;
    for (const Caso& c : casos) {
        const std::string nome = "Datas " + std::to_string(id);
        Definir(id, nome, "null", {"Emissão"});
        // Stands in for an earlier workbook of the same name, so the last check can tell a refused
        // run from one that replaced or emptied the file.
        teste::EscreverArquivo(Arquivo(nome), "planilha anterior");
        const std::string tipo = c.tipo;
        const std::string sql = Registros({"cast('2024-03-05' as " + tipo + ") as DT_EMISSAO",
                                           "cast('" + std::string(c.valor) + "' as " + tipo + ")"});
        try {
            GerarPlanilhaRelatorio(id, sql, banco.Con());
            ADD_FAILURE() << c.valor << " foi escrita";
        } catch (const Erro& e) {
            const std::string texto = e.what();
            EXPECT_NE(texto.find("Campo DT_EMISSAO na linha 3"), std::string::npos) << texto;
            EXPECT_NE(texto.find(std::string("Data ") + c.data), std::string::npos) << texto;
            EXPECT_NE(texto.find("de 01/01/1900 a 31/12/9999"), std::string::npos) << texto;
        }
        EXPECT_EQ(teste::LerArquivo(Arquivo(nome)), "planilha anterior") << c.valor;
        ++id;
    }
}

// Through the report builder: a statement built from a report definition
// fits the writer, and the sheet holds the rows computed here by hand.
TEST_F(PlanilhaRelatorio, GeradaPeloMontadorDoRelatorioDeVendas) {
    // Items 1 and 2 share note and product and must merge into one row. Note 103 is dated one day
    // before the requested period, so its quantity of 9 must not appear. No captions are inserted:
    // they come from the catalogue already in the database.
    banco.Executar(R"(
insert into cad_pessoa (id_pessoa, nm_pessoa, nm_pesquisa) values (1, 'Velmora Matriz', 'MATRIZ');
insert into cad_produto (id_produto, cd_produto, nm_produto, st_venda) values (40, 'P-40', 'Parafuso', 'S');
insert into cad_produto (id_produto, cd_produto, nm_produto, st_venda) values (41, 'T-41', 'Tinta', 'S');
insert into mov_nf_comercio (id_nf_comercio, no_nf, id_empresa, id_st_nf, st_devolvido, dt_emissao) values (101, 1001, 1, 3, 'N', '2024-01-10');
insert into mov_nf_comercio (id_nf_comercio, no_nf, id_empresa, id_st_nf, st_devolvido, dt_emissao) values (102, 1002, 1, 5, 'N', '2024-02-20');
insert into mov_nf_comercio (id_nf_comercio, no_nf, id_empresa, id_st_nf, st_devolvido, dt_emissao) values (103, 1003, 1, 3, 'N', '2023-12-31');
insert into mov_nf_comercio_item (id_nf_comercio_item, id_nf_comercio, id_produto, qt_produto, vl_total) values (1, 101, 40, 2, 60);
insert into mov_nf_comercio_item (id_nf_comercio_item, id_nf_comercio, id_produto, qt_produto, vl_total) values (2, 101, 40, 1.5, 45.1234);
insert into mov_nf_comercio_item (id_nf_comercio_item, id_nf_comercio, id_produto, qt_produto, vl_total) values (3, 101, 41, 1, 40);
insert into mov_nf_comercio_item (id_nf_comercio_item, id_nf_comercio, id_produto, qt_produto, vl_total) values (4, 102, 40, 5, 200);
insert into mov_nf_comercio_item (id_nf_comercio_item, id_nf_comercio, id_produto, qt_produto, vl_total) values (5, 103, 40, 9, 9);
insert into tab_relatorio (id_relatorio, nm_relatorio) values (1, 'Vendas por Nota');
insert into tab_relatorio_coluna values (1, 1, 20, 1);
insert into tab_relatorio_coluna values (2, 1, 21, 2);
insert into tab_relatorio_coluna values (3, 1, 27, 3);
insert into tab_relatorio_coluna values (4, 1, 25, 4);
insert into tab_relatorio_coluna values (5, 1, 37, 5);
insert into tab_relatorio_ordem values (1, 1, 20, 1, 'N');
insert into tab_relatorio_ordem values (2, 1, 27, 2, 'N');
)");
    // The builder turns the definition into a statement and hands it to the callback with the
    // report id and the connection; the callback passes all three to the writer under test.
    GerarRelatorioVendas(1, 1, DataHora::De(2024, 1, 1), DataHora::De(2024, 3, 31), banco.Con(),
                         [](int id, const std::string& sql, Conexao& c) { GerarPlanilhaRelatorio(id, sql, c); });
    const PastaLida l = Ler(Arquivo("Vendas por Nota"));
    ASSERT_EQ(l.linhas, 5);
    const char* titulos[] = {"Nota Fiscal", "Emissão", "Produto", "Quantidade", "Valor Itens"};
    for (int c = 1; c <= 5; ++c) EXPECT_EQ(l.Em(1, c).texto, titulos[c - 1]);

    struct Linha {
        const char* nota;
        DataHora emissao;
        const char* produto;
        double quantidade, valor;
    };
    // Sorted by note and then product, as the two order rows ask. The first row merges two items:
    // 2 + 1.5 = 3.5 and 60 + 45.1234 = 105.1234.
    const Linha linhas[] = {
        {"1001", DataHora::De(2024, 1, 10), "Parafuso", 3.5, 105.1234},
        {"1001", DataHora::De(2024, 1, 10), "Tinta", 1, 40},
        {"1002", DataHora::De(2024, 2, 20), "Parafuso", 5, 200},
    };
    int r = 2;
    for (const Linha& e : linhas) {
        // The note number is an integer in the database but reaches the sheet as text.
        EXPECT_EQ(l.Em(r, 1).tipo, "texto");
        EXPECT_EQ(l.Em(r, 1).texto, e.nota);
        EXPECT_EQ(l.Em(r, 2).tipo, "data");
        EXPECT_EQ(l.Em(r, 2).numero, e.emissao.Serial());
        EXPECT_EQ(l.Em(r, 3).texto, e.produto);
        EXPECT_EQ(l.Em(r, 4).numero, e.quantidade);
        EXPECT_EQ(l.Em(r, 4).formato, kMascaraQuantidade);
        // The four decimals survive in the cell even though the currency format displays two.
        EXPECT_EQ(l.Em(r, 5).numero, e.valor);
        EXPECT_EQ(l.Em(r, 5).formato, kMoeda);
        ++r;
    }
    EXPECT_EQ(l.Em(5, 1).texto, "TOTAL:");
    // Only quantity and value are summed, each over rows 2 to 4; the whole map is compared, so a
    // formula under the date or the note would fail.
    EXPECT_EQ(l.formulas, (std::map<std::pair<int, int>, std::string>{{{5, 4}, "=SUM(R[-3]C:R[-1]C)"},
                                                                      {{5, 5}, "=SUM(R[-3]C:R[-1]C)"}}));
    EXPECT_EQ(l.Em(5, 4).numero, 9.5);
    // 105.1234 + 40 + 200. This sum is compared with a small tolerance because it has no exact
    // binary form, unlike 3.5 + 1 + 5 = 9.5 before it.
    EXPECT_DOUBLE_EQ(l.Em(5, 5).numero, 345.1234);
}

}  // namespace
}  // namespace revorar
