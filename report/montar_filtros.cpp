#include "report/montar_filtros.h"

#include <map>
#include <vector>

#include "platform/erro.h"
#include "platform/texto.h"
#include "report/leitura_definicao.h"

namespace revorar {
namespace {

// How the parameter rows of one filter item accumulate.
enum class Regra {
    Lista,         // id_opcao_filtro joins a value list: "3,7"
    Categoria,     // the category's flag column = 'S'; joined by " and " when st_exigir_categoria is "S", else " or "
    TipoOperacao,  // the operation type's flag column = 'S'; joined by " or "
    AtivoInativo,  // column = 'S' when id_opcao_filtro is 1, 'N' otherwise; joined by " or "
    DisponivelVenda,  // column = 'S' when st_disponivel_venda is "S", 'N' otherwise; joined by " or "
    Periodo,          // 'dt_inicial' and 'dt_Final'; the last row read counts
    EstadoIgual,      // column = 'UF'; joined by " or "
    EstadoLista,      // 'UF' joins a list of quoted codes
};

struct ItemFiltro {
    int item;
    Regra regra;
    const char* coluna;          // the column or alias the rule writes itself; nullptr when the condition holds it
    const char* condicao;        // "{}" stands for the accumulated text
    const char* condicaoVarias;  // when several rows were read and the condition differs; else nullptr
};

struct SecaoFiltro {
    int secao;
    const char* listaFiltros;
    std::vector<ItemFiltro> itens;
    int substitui;           // the item whose condition, when present, replaces all the others
    std::vector<int> ordem;  // the other items, in the order their conditions are written
};

const std::vector<SecaoFiltro> kSecoes = {
    {1,
     " select frf.id_relatorio_filtro, frf.no_item_combo from fix_relatorio_filtro frf where frf.id_relatorio_tabela = "
     "2",
     {
         {0, Regra::Lista, nullptr, " and pro.id_fabrica in({})", nullptr},
         {1, Regra::Lista, nullptr, " and pro.id_tp_produto in({})", nullptr},
         {2, Regra::Lista, nullptr, " and pro.id_gr_produto in({})", nullptr},
         {3, Regra::Lista, nullptr, " and pro.id_atividade in({})", nullptr},
         {4, Regra::Lista, nullptr, " and pro.id_centro_custo in({})", nullptr},
         {5, Regra::DisponivelVenda, "pro.st_venda", " and {}", " and ({})"},
         {6, Regra::Lista, nullptr, " and mci.id_produto in({})", nullptr},
     },
     6,
     {0, 1, 2, 3, 4, 5}},
    {3,
     " select frf.id_relatorio_filtro, frf.no_item_combo from fix_relatorio_filtro frf where frf.id_relatorio_tabela = "
     "1",
     {
         {0, Regra::Categoria, "cp_cli", " and ({})", nullptr},
         {1, Regra::Lista, nullptr, " and cp_cli.id_potencial in({})", nullptr},
         {2, Regra::Lista, nullptr, " and cp_cli.id_regiao_venda in({})", nullptr},
         {3, Regra::Lista, nullptr, " and cp_cli.id_atividade in({})", nullptr},
         {4, Regra::Lista, nullptr, " and cp_cli.id_grupo_empresa in({})", nullptr},
         {5, Regra::Periodo, nullptr, " and cp_cli.dt_cadastro between {}", nullptr},
         {6, Regra::AtivoInativo, "cp_cli.st_ativo_inativo", " and ({})", nullptr},
         {7, Regra::EstadoIgual, "tc_cli.sg_estado", " and ({})", nullptr},
         {8, Regra::Lista, nullptr, " and tc_cli.id_cidade in ({})", nullptr},
         {9, Regra::Lista, nullptr, " and mc.id_destinatario_remetente in ({})", nullptr},
     },
     9,
     {0, 1, 2, 3, 4, 5, 6, 7, 8}},
    {4,
     " select frf.id_relatorio_filtro, frf.no_item_combo from fix_relatorio_filtro frf where frf.id_relatorio_tabela = "
     "3",
     {
         {0, Regra::EstadoLista, nullptr, " and ( tc_ven.sg_estado in( {}) ) ", nullptr},
         {1, Regra::Lista, nullptr, " and ( tc_ven.id_cidade in ({}) ) ", nullptr},
         {2, Regra::Lista, nullptr, " and ( cp_ven.id_representante in({}) ) ", nullptr},
         {3, Regra::Lista, nullptr, " and ( cp_ven.id_regiao_venda in({}) ) ", nullptr},
         {4, Regra::Lista, nullptr,
          " and ( ( mc.id_vendedor in ({}) ) or ( mc.id_vendedor2 in ({}) ) or ( mc.id_vendedor3 in ({}) ) or "
          "( mc.id_vendedor4 in ({}) ) or ( mc.id_vendedor5 in ({}) )  ) ",
          nullptr},
     },
     4,
     {3, 2, 0, 1}},
    {5,
     " select frf.id_relatorio_filtro, frf.no_item_combo from fix_relatorio_filtro frf where frf.id_relatorio_tabela = "
     "4",
     {
         {0, Regra::Lista, nullptr, " and tco.id_classe_operacao in({})", nullptr},
         {1, Regra::TipoOperacao, "tno", " and ({})", nullptr},
         {2, Regra::Lista, nullptr, " and mc.id_nat_operacao in({})", nullptr},
     },
     2,
     {0, 1}},
};

// The two catalogues whose names are column names written into the statement.
struct Catalogo {
    const char* consulta;  // followed by the identifier
    const char* campo;
    const char* tabela;
    const char* oQue;           // "Categoria 7 ..."
    const char* naoEncontrado;  // "... não encontrada em ..."
};
const Catalogo kCategoria = {" Select NM_CATEGORIA from fix_relatorio_categoria where id_relatorio_categoria = ",
                             "NM_CATEGORIA", "fix_relatorio_categoria", "Categoria", "não encontrada"};
const Catalogo kTipoOperacao = {
    " Select NM_TP_OPERACAO from fix_relatorio_tp_operacao where id_relatorio_tp_operacao = ", "NM_TP_OPERACAO",
    "fix_relatorio_tp_operacao", "Tipo de operação", "não encontrado"};

struct Acumulado {
    std::string texto;
    int linhas = 0;
    std::vector<int64_t> catalogo;  // category or operation-type ids, named only when the condition is written
};

const ItemFiltro* ItemDe(const SecaoFiltro& secao, int64_t item) {
    for (const ItemFiltro& i : secao.itens)
        if (i.item == item) return &i;
    return nullptr;
}

// The column name of a category or operation type: a catalogue text that
// goes into the statement unquoted, so it must be a plain identifier.
std::string NomeDeColuna(LeituraDefinicao& leitura, const Catalogo& catalogo, int64_t id) {
    const std::string quem = std::string(catalogo.oQue) + " " + std::to_string(id);
    const TabelaLida busca = leitura.Ler(catalogo.consulta + std::to_string(id));
    if (busca.Vazia()) throw Erro(quem + " " + catalogo.naoEncontrado + " em " + catalogo.tabela + ".");
    const std::string nome = Aparar(busca.Valor(0, catalogo.campo).ComoTexto());
    if (!EhIdentificadorSimples(nome))
        throw Erro(quem + " de " + catalogo.tabela + " com nome de coluna inválido: \"" + nome + "\".");
    return nome;
}

// Appends to a list: the first value as it is, each further one as "," +
// value with the piece's blanks trimmed.
void Juntar(std::string& lista, const std::string& valor) {
    if (lista.empty()) lista = valor;
    else lista += Aparar("," + valor);
}

// Appends a condition to a chain joined by `juncao`.
void Encadear(std::string& cadeia, const std::string& condicao, const char* juncao) {
    cadeia = cadeia.empty() ? condicao : cadeia + juncao + condicao;
}

std::string Preencher(std::string_view modelo, const std::string& texto) { return Substituir(modelo, "{}", texto); }

struct Contexto {
    LeituraDefinicao& leitura;
    bool exigirCategorias;
};

void Aplicar(const ItemFiltro& item, const TabelaLida& parametros, size_t linha, Acumulado& acc) {
    const ValorLido& opcao = parametros.Valor(linha, "id_opcao_filtro");
    const std::string coluna = item.coluna ? item.coluna : "";
    switch (item.regra) {
        case Regra::Lista: Juntar(acc.texto, std::to_string(opcao.ComoInteiro())); break;
        case Regra::Categoria:
        case Regra::TipoOperacao: acc.catalogo.push_back(opcao.ComoInteiro()); break;
        case Regra::AtivoInativo:
        case Regra::DisponivelVenda: {
            const bool sim = item.regra == Regra::AtivoInativo
                                 ? opcao.ComoInteiro() == 1
                                 : parametros.Valor(linha, "st_disponivel_venda").ComoTexto() == "S";
            const std::string condicao = coluna + " = " + (sim ? "'S'" : "'N'");
            // The first condition keeps a leading blank: " and " + it gives
            // the two blanks the ERP has always written.
            if (acc.texto.empty()) acc.texto = " " + condicao;
            else acc.texto += " or " + condicao;
            break;
        }
        case Regra::Periodo:
            acc.texto = "'" + parametros.Valor(linha, "dt_inicial").ComoDataHora().Formatar("dd.mm.yyyy") + "' and '" +
                        parametros.Valor(linha, "dt_Final").ComoDataHora().Formatar("dd.mm.yyyy") + "'";
            break;
        case Regra::EstadoIgual:
            Encadear(acc.texto, coluna + " = " + LiteralSql(parametros.Valor(linha, "sg_estado").ComoTexto()), " or ");
            break;
        case Regra::EstadoLista: Juntar(acc.texto, LiteralSql(parametros.Valor(linha, "sg_estado").ComoTexto())); break;
    }
    ++acc.linhas;
}

// The chain of flag conditions of the category or operation-type ids read,
// each name looked up now that the condition is written.
void NomearCatalogo(const ItemFiltro& item, Acumulado& acc, Contexto& ctx) {
    const bool categoria = item.regra == Regra::Categoria;
    for (const int64_t id : acc.catalogo)
        Encadear(acc.texto,
                 std::string(item.coluna) + "." +
                     NomeDeColuna(ctx.leitura, categoria ? kCategoria : kTipoOperacao, id) + " = 'S'",
                 categoria && ctx.exigirCategorias ? " and " : " or ");
    acc.catalogo.clear();
}

}  // namespace

bool EhIdentificadorSimples(std::string_view nome) {
    if (nome.empty() || nome.size() > 63) return false;
    for (char c : nome) {
        const bool ok =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$';
        if (!ok) return false;
    }
    return true;
}

std::string MontarFiltros(int secao, int idRelatorio, Conexao& conexao) {
    LeituraBanco leitura(conexao);
    return MontarFiltros(secao, idRelatorio, leitura);
}

std::string MontarFiltros(int secao, int idRelatorio, LeituraDefinicao& leitura) {
    const SecaoFiltro* s = nullptr;
    for (const SecaoFiltro& candidata : kSecoes)
        if (candidata.secao == secao) s = &candidata;
    if (!s) return "";
    const std::string id = std::to_string(idRelatorio);

    Contexto ctx{leitura, false};
    if (secao == 3)
        ctx.exigirCategorias = leitura.Ler(" select st_exigir_categoria from tab_relatorio where id_relatorio = " + id)
                                   .Valor(0, "st_exigir_categoria")
                                   .ComoTexto() == "S";

    std::map<int, Acumulado> acumulados;
    const TabelaLida filtros = leitura.Ler(s->listaFiltros);
    for (size_t f = 0; f < filtros.Linhas(); ++f) {
        const TabelaLida parametros = leitura.Ler(
            " select * from tab_relatorio_parametro where id_relatorio_filtro = " +
            std::to_string(filtros.Valor(f, "id_relatorio_filtro").ComoInteiro()) + " and id_relatorio = " + id);
        // A filter without an item number reads as item 0, as every NULL
        // integer does; skipping it would publish rows its user left out.
        const ItemFiltro* item = ItemDe(*s, filtros.Valor(f, "no_item_combo").ComoInteiro());
        if (!item) continue;
        for (size_t p = 0; p < parametros.Linhas(); ++p) Aplicar(*item, parametros, p, acumulados[item->item]);
    }

    // Conditions are made in the order they are written, so a name is looked
    // up only for a condition that a list does not replace.
    auto condicao = [&](int numero) -> std::string {
        const auto it = acumulados.find(numero);
        if (it == acumulados.end()) return "";
        const ItemFiltro& item = *ItemDe(*s, numero);
        NomearCatalogo(item, it->second, ctx);
        if (it->second.texto.empty()) return "";
        const char* modelo = it->second.linhas > 1 && item.condicaoVarias ? item.condicaoVarias : item.condicao;
        return Preencher(modelo, it->second.texto);
    };
    if (std::string sozinha = condicao(s->substitui); !sozinha.empty()) return sozinha;
    std::string texto;
    for (int numero : s->ordem) texto += condicao(numero);
    return texto;
}

}  // namespace revorar
