/*
 * Assembles the SQL statement of a sales report from definition rows read through leitura_. Montar
 * clears the member texts, makes the select list and picks the source tables, then lets sections 2
 * to 5 append joins and, except for section 2, filters, and last makes the grouping and ordering
 * lists. MontarOrigem has to run before the sections, since at item level it assigns the join and
 * filter texts that they extend.
 */
#include "report/montador_relatorio_vendas.h"

#include <set>

#include "platform/texto.h"
#include "report/leitura_definicao.h"
#include "report/montar_filtros.h"
#include "report/montar_juncoes.h"

namespace revorar {
namespace {

// Columns whose expressions aggregate: their positions stay out of the GROUP BY list.
const std::set<int64_t> kForaDoAgrupamento = {25, 37, 39, 40, 41, 42, 63, 82};

// The select list and the grouping list share this query, so both see the same columns in the same
// order. The left join keeps a report column that has no catalogue row.
std::string ConsultaColunas(const std::string& id) {
    return " select trc.id_relatorio_campo, trc.no_coluna, frc.nm_campo_tabela from tab_relatorio_coluna trc left join "
           "fix_relatorio_campo frc on (trc.id_relatorio_campo = frc.id_relatorio_campo) where trc.id_relatorio = " +
           id + " order by trc.no_coluna";
}

// Drops the separator after the last item.
std::string SemUltimo(std::string lista) {
    // Exactly one character goes, so each item must end in a bare comma: " 1, 3," becomes " 1, 3".
    // The check is needed because pop_back on an empty string is undefined.
    if (!lista.empty()) lista.pop_back();
    return lista;
}

}  // namespace

// leitura_ binds to the object doBanco_ owns, which works because doBanco_ is declared first in
// the class and so is initialised first.
MontadorRelatorioVendas::MontadorRelatorioVendas(Conexao& conexao)
    : doBanco_(std::make_unique<LeituraBanco>(conexao)), leitura_(*doBanco_) {}
MontadorRelatorioVendas::MontadorRelatorioVendas(LeituraDefinicao& leitura) : leitura_(leitura) {}
// Defined here because the unique_ptr needs the complete LeituraDefinicao to delete it, and the
// header only forward-declares it.
MontadorRelatorioVendas::~MontadorRelatorioVendas() = default;

void MontadorRelatorioVendas::Limpar() {
    listaCampos_.clear();
    origem_.clear();
    juncoes_.clear();
    filtros_.clear();
    agrupamento_.clear();
    ordenacao_.clear();
    comando_.clear();
}

// The result refers to comando_, so the next call on the same object overwrites it.
const std::string& MontadorRelatorioVendas::Montar(int idRelatorio, int idEmpresa, DataHora inicio, DataHora fim) {
    Limpar();
    listaCampos_ = MontarListaCampos(idRelatorio);
    if (listaCampos_.empty()) return comando_;
    origem_ = MontarOrigem(idRelatorio);
    juncoes_ += MontarJuncoes(2, idRelatorio, leitura_);
    MontarSecao(3, idRelatorio);
    MontarSecao(4, idRelatorio);
    MontarSecao(5, idRelatorio);
    agrupamento_ = MontarAgrupamento(idRelatorio);
    ordenacao_ = MontarOrdenacao(idRelatorio);

    // The 0=0 lets each condition that follows, the filters included, begin with "and".
    std::string c = " select " + listaCampos_ + " From " + origem_ + juncoes_ + " where 0=0";
    c += " and mc.dt_emissao between '" + inicio.Formatar("dd.mm.yyyy") + "' and '" + fim.Formatar("dd.mm.yyyy") + "'";
    c += " and mc.st_devolvido <> 'S'";
    c += " and ( (mc.id_st_nf = 3) or (mc.id_st_nf = 5) )";
    if (idEmpresa != 0) c += " and mc.id_empresa = " + std::to_string(idEmpresa);
    // The filters begin with "and": after the company id's last digit the
    // database still reads two tokens, so no blank goes between them.
    if (!filtros_.empty()) c += Aparar(filtros_);
    if (!agrupamento_.empty()) c += " Group by " + Aparar(agrupamento_);
    if (!ordenacao_.empty()) c += " Order by " + Aparar(ordenacao_);
    comando_ = std::move(c);
    return comando_;
}

void MontadorRelatorioVendas::MontarSecao(int secao, int idRelatorio) {
    juncoes_ += MontarJuncoes(secao, idRelatorio, leitura_);
    filtros_ += MontarFiltros(secao, idRelatorio, leitura_);
}

std::string MontadorRelatorioVendas::MontarListaCampos(int idRelatorio) {
    const TabelaLida colunas = leitura_.Ler(ConsultaColunas(std::to_string(idRelatorio)));
    std::string lista;
    for (size_t i = 0; i < colunas.Linhas(); ++i) lista += " " + colunas.Valor(i, "nm_campo_tabela").ComoTexto() + ",";
    return SemUltimo(std::move(lista));
}

std::string MontadorRelatorioVendas::MontarOrigem(int idRelatorio) {
    const std::string id = std::to_string(idRelatorio);
    const TabelaLida colunas = leitura_.Ler(
        " select count(*) as qtde from tab_relatorio_coluna trc left join fix_relatorio_campo frc on "
        "(trc.id_relatorio_campo = frc.id_relatorio_campo) where trc.id_relatorio = " +
        id + " and frc.id_relatorio_tabela = 2");
    // A product filter without an item number is item 0 (manufacturer), as
    // the filter builder reads it: it needs the item-level source too.
    const TabelaLida filtros = leitura_.Ler(
        " select count(*) as qtde from tab_relatorio_parametro trp left join fix_relatorio_filtro frf on "
        "(frf.id_relatorio_filtro = trp.id_relatorio_filtro) where trp.id_relatorio = " +
        id + " and frf.id_relatorio_tabela = 2 " + " and coalesce(frf.no_item_combo, 0) in (0,1,2,3,4,5,6)");
    // A count query gives one row, so row 0 is there to read. One product column or one product
    // filter is enough to start from the items, because the section 1 filters name mci, which the
    // header-level source lacks.
    if (colunas.Valor(0, "qtde").ComoInteiro() > 0 || filtros.Valor(0, "qtde").ComoInteiro() > 0) {
        juncoes_ = MontarJuncoes(1, idRelatorio, leitura_);
        filtros_ = MontarFiltros(1, idRelatorio, leitura_);
        return " mov_nf_comercio_item mci  inner join mov_nf_comercio mc on (mc.id_nf_comercio = mci.id_nf_comercio)"
               " inner join cad_pessoa emp on (emp.id_pessoa = mc.id_empresa)"
               " left join mov_nfe nfe on (mc.id_nf_comercio = nfe.id_nf_comercio)"
               " left join qtde_comissionados(mc.id_nf_comercio) on (1=1)";
    }
    return " mov_nf_comercio mc  inner join cad_pessoa emp on (emp.id_pessoa = mc.id_empresa)"
           " left join mov_nfe nfe on (mc.id_nf_comercio = nfe.id_nf_comercio)"
           " left join qtde_comissionados(mc.id_nf_comercio) on (1=1)";
}

// The entries are positions in the select list, so they point at the right columns only while
// no_coluna counts from 1 without gaps. With field ids 10, 25 and 12 in columns 1 to 3, the 25 is
// left out and the list is " 1, 3". When all columns aggregate the list is empty and Montar writes
// no Group by.
std::string MontadorRelatorioVendas::MontarAgrupamento(int idRelatorio) {
    const TabelaLida colunas = leitura_.Ler(ConsultaColunas(std::to_string(idRelatorio)));
    std::string lista;
    for (size_t i = 0; i < colunas.Linhas(); ++i)
        if (!kForaDoAgrupamento.count(colunas.Valor(i, "id_relatorio_campo").ComoInteiro()))
            lista += " " + std::to_string(colunas.Valor(i, "no_coluna").ComoInteiro()) + ",";
    return SemUltimo(std::move(lista));
}

// Sort keys are written as expressions, not positions: "mc.dt_emissao as Data" with ST_DESCENDENTE
// "S" becomes " mc.dt_emissao desc". Another flag value, or none, leaves the database's default
// ascending order.
std::string MontadorRelatorioVendas::MontarOrdenacao(int idRelatorio) {
    const TabelaLida ordem = leitura_.Ler(
        " select tro.id_relatorio_campo, tro.no_ordem, frc.nm_campo_tabela, tro.ST_DESCENDENTE from "
        "tab_relatorio_ordem tro left join fix_relatorio_campo frc on (tro.id_relatorio_campo = "
        "udf_copy(frc.nm_relatorio_campo, 1, 2)) where tro.id_relatorio = " +
        std::to_string(idRelatorio) + " order by tro.no_ordem");
    std::string lista;
    for (size_t i = 0; i < ordem.Linhas(); ++i) {
        std::string chave = ordem.Valor(i, "nm_campo_tabela").ComoTexto();
        // The column alias cannot be a sort key; only the small-letter
        // keyword marks one.
        if (const size_t as = chave.find(" as "); as != std::string::npos) chave.resize(as);
        lista += " " + chave;
        if (ordem.Valor(i, "ST_DESCENDENTE").ComoTexto() == "S") lista += " desc";
        lista += ",";
    }
    return SemUltimo(std::move(lista));
}

}  // namespace revorar
