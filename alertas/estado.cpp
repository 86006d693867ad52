/*
 * Answers two command-line questions from the history file, which is opened for reading.
 * MostrarEstado first collects the reports' summaries and the time of the last pass, then gives
 * each report a level, and takes the worst level as the overall state. The same levels and summary
 * line then feed either the JSON or the text, so both forms agree with the returned exit status.
 * MostrarHistorico simply lists attempts. Neither lets a failure to read the history escape: it
 * becomes a message and the unknown status.
 */
#include "alertas/estado.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "historico/historico.h"
#include "platform/programa.h"
#include "platform/registro.h"
#include "platform/texto.h"

namespace revorar {
namespace {

// The monitoring plugins' four states, in the words of every other text
// here; the exit status is what such a plugin reads.
const char* RotuloEstado(int codigo) {
    switch (codigo) {
        case kEstadoOk: return "OK";
        case kEstadoAviso: return "AVISO";
        case kEstadoCritico: return "CRÍTICO";
        default: return "DESCONHECIDO";
    }
}

// Quando is for people and Iso for scripts. In these patterns nn stands for minutes, as mm is the
// month.
std::string Quando(DataHora d) { return d.Formatar("dd/mm/yyyy hh:nn"); }
std::string Iso(DataHora d) { return d.Formatar("yyyy-mm-ddThh:nn:ss"); }

DataHora Mais(DataHora d, int64_t segundos) {
    return DataHora::DeTicks(d.Ticks() + segundos * DataHora::kTicksPorSegundo);
}

nlohmann::json JsonTentativa(const Tentativa& t) {
    nlohmann::json j;
    j["inicio"] = Iso(t.inicio);
    j["fim"] = Iso(t.fim);
    j["desfecho"] = TextoDesfecho(t.desfecho);
    if (!t.etapa.empty()) j["etapa"] = t.etapa;
    // A negative count means there is no figure, so the field is left out; 0 is a real figure and
    // is written.
    if (t.bytes >= 0) j["bytes"] = t.bytes;
    if (t.linhas >= 0) j["linhas"] = t.linhas;
    if (!t.servidor.empty()) j["servidor"] = t.protocolo + " " + t.servidor;
    if (!t.nota.empty()) j["nota"] = t.nota;
    return j;
}

}  // namespace

int MostrarEstado(const std::string& caminho, const AjustesAlertas& ajustes, DataHora agora, bool json,
                  std::ostream& saida) {
    std::vector<ResumoRelatorio> resumos;
    std::optional<DataHora> ultimoPasso;
    std::string erro;
    // The error is kept as text instead of ending the call, so that a script asking for JSON still
    // gets a valid document with the unknown state.
    try {
        if (!ArquivoExiste(caminho)) throw Erro("o histórico " + caminho + " não existe (o monitor ainda não rodou?)");
        BancoHistorico banco(caminho, BancoHistorico::Modo::Leitura);
        Historico h(banco);
        resumos = h.Resumos();
        ultimoPasso = h.UltimoPasso();
    } catch (const std::exception& e) {
        erro = e.what();
    }

    // Unknown is the highest of the four numbers, so the std::max below cannot lower it, even when
    // the summaries were read before the error came.
    int geral = erro.empty() ? kEstadoOk : kEstadoDesconhecido;
    std::vector<int> niveis;
    std::vector<bool> atrasos;
    int emFalha = 0;
    for (const ResumoRelatorio& r : resumos) {
        // A next time that cannot be parsed gives no value, and such a report is never counted as
        // overdue.
        const auto proxima = LerDataHoraGrade(r.proxima);
        const bool atrasado = proxima && agora > Mais(*proxima, int64_t{ajustes.atrasoMin} * 60);
        // With the defaults (3 failures, 60 minutes), two failures in a row give AVISO and three
        // give CRÍTICO. A report due at 08:00 is not yet late at 09:00:00 but is one second later,
        // and is then CRÍTICO even with no failure.
        const int nivel = r.falhasSeguidas >= ajustes.falhas || atrasado ? kEstadoCritico
                          : r.falhasSeguidas > 0                         ? kEstadoAviso
                                                                         : kEstadoOk;
        niveis.push_back(nivel);
        atrasos.push_back(atrasado);
        if (nivel != kEstadoOk) ++emFalha;
        geral = std::max(geral, nivel);
    }
    // A monitor that stopped ending passes publishes nothing, whatever the reports' last words.
    const int64_t parado = std::max<int64_t>(15 * 60, int64_t{ajustes.intervaloMs} / 100);
    // The limit is in seconds: milliseconds divided by 100 make ten intervals. The default of
    // 60000 ms gives 600 s, so the floor of 900 s applies; 300000 ms gives 3000 s, or 50 minutes.
    // A history without any finished pass counts as stopped too.
    const bool monitorParado = erro.empty() && (!ultimoPasso || agora > Mais(*ultimoPasso, parado));
    // Raises OK to AVISO and nothing more; a critical or unknown state keeps its level.
    if (monitorParado && geral < kEstadoAviso) geral = kEstadoAviso;

    std::string resumo;
    if (!erro.empty()) resumo = erro;
    else if (emFalha > 0) {
        resumo = std::to_string(emFalha) + " de " +
                 Quantidade(static_cast<int64_t>(resumos.size()), "relatório", "relatórios") + " com falha:";
        for (size_t i = 0; i < resumos.size(); ++i)
            if (niveis[i] != kEstadoOk)
                resumo += " " + resumos[i].nome + " (" + Quantidade(resumos[i].falhasSeguidas, "falha", "falhas") +
                          (atrasos[i] ? ", atrasado" : "") + ");";
        // Drops the last semicolon. emFalha above zero means the loop added at least one report,
        // so the last character is that semicolon.
        resumo.pop_back();
    } else if (resumos.empty()) resumo = "nenhum relatório ativo no histórico";
    else resumo = Quantidade(static_cast<int64_t>(resumos.size()), "relatório", "relatórios") + " em dia";
    if (monitorParado)
        resumo += ultimoPasso ? "; o monitor não termina uma passagem desde " + Quando(*ultimoPasso)
                              : "; o monitor ainda não terminou nenhuma passagem";

    if (json) {
        nlohmann::json j;
        j["estado"] = RotuloEstado(geral);
        j["codigo"] = geral;
        j["resumo"] = resumo;
        if (ultimoPasso) j["ultimo_passo"] = Iso(*ultimoPasso);
        j["relatorios"] = nlohmann::json::array();
        for (size_t i = 0; i < resumos.size(); ++i) {
            const ResumoRelatorio& r = resumos[i];
            nlohmann::json x;
            x["id"] = r.id;
            x["nome"] = r.nome;
            x["estado"] = RotuloEstado(niveis[i]);
            x["falhas_seguidas"] = r.falhasSeguidas;
            // Elements of std::vector<bool> are proxy objects, so the cast hands the JSON library
            // a real bool.
            x["atrasado"] = static_cast<bool>(atrasos[i]);
            // The history keeps the grid's text; scripts get the shape every other date has.
            if (const auto proxima = LerDataHoraGrade(r.proxima)) x["proxima_publicacao"] = Iso(*proxima);
            if (r.ultimaPublicacao) x["ultima_publicacao"] = Iso(*r.ultimaPublicacao);
            if (r.falhandoDesde) x["falhando_desde"] = Iso(*r.falhandoDesde);
            if (r.ultima) x["ultima_tentativa"] = JsonTentativa(*r.ultima);
            j["relatorios"].push_back(x);
        }
        // Notes can hold a server's raw bytes; with the replace handler invalid UTF-8 becomes a
        // substitute character instead of an exception.
        saida << j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n' << std::flush;
        return geral;
    }
    // The state and its reason share the first line, which is the one monitoring tools usually
    // show; UmaLinha keeps an error text from spilling over it.
    saida << "REVORAR " << RotuloEstado(geral) << " - " << UmaLinha(resumo) << '\n';
    for (size_t i = 0; i < resumos.size(); ++i) {
        const ResumoRelatorio& r = resumos[i];
        saida << '\n' << "[" << RotuloEstado(niveis[i]) << "] " << r.nome << " (id " << r.id << ")\n";
        if (r.ultima)
            saida << "  última tentativa:   " << Quando(r.ultima->inicio) << ", " << TextoDesfecho(r.ultima->desfecho)
                  << (r.ultima->nota.empty() ? "" : ": " + UmaLinha(r.ultima->nota)) << '\n';
        else saida << "  última tentativa:   nenhuma\n";
        saida << "  última publicação:  " << (r.ultimaPublicacao ? Quando(*r.ultimaPublicacao) : "nenhuma no histórico")
              << '\n';
        saida << "  falhas seguidas:    " << r.falhasSeguidas << '\n';
        // Printed as stored, not parsed, so even a text that LerDataHoraGrade cannot read is still
        // shown.
        saida << "  próxima publicação: " << (r.proxima.empty() ? "-" : r.proxima) << (atrasos[i] ? " (atrasada)" : "")
              << '\n';
    }
    saida << std::flush;
    return geral;
}

int MostrarHistorico(const std::string& caminho, int n, std::ostream& saida, std::ostream& erros) {
    try {
        if (!ArquivoExiste(caminho)) throw Erro("o histórico " + caminho + " não existe (o monitor ainda não rodou?)");
        BancoHistorico banco(caminho, BancoHistorico::Modo::Leitura);
        Historico h(banco);
        const std::vector<Tentativa> tentativas = h.Ultimas(n);
        // An empty history is not an error: it is said in words and the status stays 0.
        if (tentativas.empty()) saida << "Nenhuma tentativa no histórico.\n";
        for (const Tentativa& t : tentativas) {
            saida << t.inicio.Formatar("dd/mm/yyyy hh:nn:ss") << "  " << TextoDuracao(t) << "  "
                  << TextoDesfecho(t.desfecho) << "  " << TextoTamanho(t.bytes) << "  " << t.nome;
            if (!t.servidor.empty()) saida << "  " << t.protocolo << " " << t.servidor;
            if (!t.nota.empty()) saida << "  " << UmaLinha(t.nota);
            saida << '\n';
        }
        saida << std::flush;
        return kEstadoOk;
    } catch (const std::exception& e) {
        // Errors go to their own stream, so output piped from the list holds attempts only.
        erros << "velmoraRevorarOZO: " << e.what() << '\n' << std::flush;
        return kEstadoDesconhecido;
    }
}

}  // namespace revorar
