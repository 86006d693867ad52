#include "planilha_relatorio_inteira.h"

#include <cstdint>
#include <vector>

#include "db/consulta.h"
#include "platform/erro.h"
#include "platform/texto.h"
#include "report/cabecalho_relatorio.h"
#include "report/mascaras.h"
#include "sheet/moldura.h"

namespace revorar::teste {
namespace {

enum class Classe { Data, Numero, Texto };

// The class of a field by the type the database reports: dates, numbers
// with decimals, and everything else as text (integers included).
Classe ClasseDe(const InfoCampo& c) {
    switch (c.tipo) {
        case TipoCampo::Data:
        case TipoCampo::Timestamp: return Classe::Data;
        case TipoCampo::Float:
        case TipoCampo::Double: return Classe::Numero;
        case TipoCampo::Smallint:
        case TipoCampo::Integer:
        case TipoCampo::Bigint: return c.escala != 0 ? Classe::Numero : Classe::Texto;
        default: return Classe::Texto;
    }
}

// The format a numeric column gets from its name, or nullptr for currency.
const std::string* FormatoNumerico(const std::string& nome, const Mascaras& m) {
    static const std::string kPercentual = "##0,0%";
    static const std::string kDuasCasas = "###.##0,00";
    if (nome == "QT_PRODUTO" || nome == "QTDE_VENDA") return &m.quantidade;
    if (nome == "QTDE_VENDA_AVALIACAO_GERAL") return &kPercentual;
    if (nome == "VL_UNITARIO") return &m.valor;
    const std::string maiusculo = Maiusculas(nome);
    if (nome == "PARTICIPACAO" || maiusculo == "VL_TOTAL_PESO_BRUT" || maiusculo == "VL_TOTAL_PESO_LIQ")
        return &kDuasCasas;
    return nullptr;
}

// The field as a currency value: four decimal places in a 64-bit integer,
// as the ERP's Currency type holds them. A value beyond that range is refused
// below rather than wrapped into a wrong number; the message gains the field
// and the line.
Decimal MoedaDe(const Campo& campo, int linha) {
    try {
        return campo.ComoDecimal().NaEscala(kCasasMoeda);
    } catch (const Erro& e) {
        throw Erro("Campo " + campo.Nome() + " na linha " + std::to_string(linha) + ": " + e.what());
    }
}

// The field's date, or an error naming the field and the line when the
// workbook's calendar has no place for it.
void EscreverData(Planilha& p, int linha, int coluna, const Campo& campo) {
    try {
        p.Data(coluna, campo.ComoDataHora());
    } catch (const Erro& e) {
        throw Erro("Campo " + campo.Nome() + " na linha " + std::to_string(linha) + ": " + e.what());
    }
}

}  // namespace

PlanilhaGerada GerarPlanilhaRelatorioInteira(int idRelatorio, const std::string& sql, Conexao& conexao) {
    const std::string id = std::to_string(idRelatorio);
    DefinicaoPlanilha d;
    bool totalizar;
    {
        Consulta relatorio(conexao);
        relatorio.Abrir(" select nm_relatorio, st_nao_totalizar  from tab_relatorio where id_relatorio = " + id);
        d.nome = relatorio.Valor(0, "nm_relatorio").ComoTexto();
        d.cabecalho = CabecalhoRelatorio(d.nome, {});
        totalizar = relatorio.Valor(0, "st_nao_totalizar").ComoTexto() != "S";
    }
    d.escrever = [&](Planilha& p) {
        Consulta q(conexao);
        q.Abrir(sql);
        const Mascaras mascaras = LerMascaras(conexao);
        Consulta colunas(conexao);
        colunas.Abrir(
            " select trc.id_relatorio_campo, trc.no_coluna, frc.ds_legenda_coluna from tab_relatorio_coluna "
            "trc left join fix_relatorio_campo frc on (trc.id_relatorio_campo = frc.id_relatorio_campo) "
            "where trc.id_relatorio = " +
            id + " order by trc.no_coluna");
        p.LinhaTitulo();
        for (size_t k = 0; k < colunas.Linhas(); ++k) {
            const int coluna = static_cast<int>(k) + 1;
            p.Texto(coluna, colunas.Valor(k, "ds_legenda_coluna").ComoTexto());
            p.Negrito(coluna);
        }

        std::vector<Classe> classes;
        std::vector<const std::string*> formatos;
        for (size_t i = 0; i < q.NumCampos(); ++i) {
            classes.push_back(ClasseDe(q.Info(i)));
            formatos.push_back(FormatoNumerico(q.Info(i).nome, mascaras));
        }
        const size_t n = q.Linhas();
        for (size_t r = 0; r < n; ++r) {
            const int linha = static_cast<int>(r) + 2;  // as on one sheet, for messages
            p.LinhaDados();
            for (size_t i = 0; i < classes.size(); ++i) {
                const int coluna = static_cast<int>(i) + 1;
                const Campo campo = q.Valor(r, i);
                switch (classes[i]) {
                    case Classe::Data:
                        if (!campo.ComoDataHora().EhZero()) EscreverData(p, linha, coluna, campo);
                        break;
                    case Classe::Numero:
                        if (formatos[i]) {
                            p.Formato(coluna, *formatos[i]);
                            p.Double(coluna, campo.ComoDouble());
                        } else {
                            p.Moeda(coluna, MoedaDe(campo, linha));
                        }
                        break;
                    case Classe::Texto: p.Texto(coluna, "'" + campo.ComoTexto()); break;
                }
            }
        }

        if (!totalizar) return;
        // Each total shows as its column does: the sum takes the format of
        // the first cell it sums, and covers every data row, on whichever
        // sheet. With no data rows there is nothing to sum: the totals are
        // then zeros in the column's format.
        p.LinhaTotais();
        p.Texto(1, "TOTAL:");
        p.Negrito(1);
        for (size_t i = 0; i < classes.size(); ++i) {
            if (classes[i] != Classe::Numero) continue;
            const int coluna = static_cast<int>(i) + 1;
            if (n > 0) {
                p.Soma(coluna);
            } else if (formatos[i]) {
                p.Formato(coluna, *formatos[i]);
                p.Double(coluna, 0);
            } else {
                p.Moeda(coluna, Decimal{0, kCasasMoeda});
            }
            p.Negrito(coluna);
        }
    };
    return GerarPlanilha(d);
}

}  // namespace revorar::teste
