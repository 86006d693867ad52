/*
 * Turns the events of one pass into a finished message: subject, plain text and webhook JSON.
 * ComporAlerta counts the events by kind to choose the subject, joins one paragraph for each event
 * into the body, and then writes the same facts as JSON fields, with the subject and body repeated
 * in one text field. The current time is passed in, so all the ages and dates in a message refer
 * to the same moment. Nothing is sent or stored here.
 */
#include "alertas/mensagem_alerta.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "historico/historico.h"
#include "platform/maquina.h"
#include "platform/programa.h"
#include "platform/registro.h"

namespace revorar {
namespace {

std::string Quando(DataHora d) { return d.Formatar("dd/mm/yyyy hh:nn"); }
std::string Iso(DataHora d) { return d.Formatar("yyyy-mm-ddThh:nn:ss"); }

// These words are the webhook's `tipo` values, so a receiver that filters on them depends on their
// spelling. The switch has no default, which lets the compiler warn when a new TipoEvento is not
// handled.
const char* NomeTipo(TipoEvento t) {
    switch (t) {
        case TipoEvento::Falha: return "falha";
        case TipoEvento::Lembrete: return "lembrete";
        case TipoEvento::Recuperado: return "recuperado";
        case TipoEvento::BancoParado: return "banco_parado";
        case TipoEvento::BancoVoltou: return "banco_voltou";
        case TipoEvento::InicioFalhou: return "inicio_falhou";
        case TipoEvento::InicioLembrete: return "inicio_lembrete";
        case TipoEvento::InicioVoltou: return "inicio_voltou";
    }
    return "";
}

// Decides whether the subject may say that all is normal and whether the body points to the
// details. A new kind of bad news has to be added here, or it would be announced as a recovery.
bool EhProblema(TipoEvento t) {
    return t == TipoEvento::Falha || t == TipoEvento::Lembrete || t == TipoEvento::BancoParado ||
           t == TipoEvento::InicioFalhou || t == TipoEvento::InicioLembrete;
}

std::string Plural(size_t n, const char* um, const char* varios) {
    return n == 1 ? std::string("1 ") + um : std::to_string(n) + " " + varios;
}

// The paragraph of one event.
std::string Paragrafo(const EventoAlerta& e, DataHora agora) {
    std::string t;
    // Skips a row whose value is empty, so the cases below can pass optional facts such as the
    // server without testing them first.
    auto linha = [&](const std::string& rotulo, const std::string& valor) {
        if (!valor.empty()) t += rotulo + ": " + valor + "\n";
    };
    switch (e.tipo) {
        case TipoEvento::Falha:
        case TipoEvento::Lembrete:
            t += (e.tipo == TipoEvento::Falha ? "FALHA: " : "AINDA EM FALHA: ") + e.relatorio + "\n";
            // `desde` changes meaning with the kind of event: here it is when the failing began,
            // for a recovery it is when things worked again, and for the start-up events it is the
            // first failed start.
            if (e.desde) linha("Falhando desde", Quando(*e.desde) + " (" + HaQuanto(*e.desde, agora) + ")");
            linha("Passagens seguidas com falha", std::to_string(e.falhas));
            linha("Servidor", e.servidor);
            if (e.atrasado) linha("Atrasado", "a publicação era esperada em " + e.proximaPublicacao);
            linha("Última observação", UmaLinha(e.nota));
            if (e.proximaTentativa) linha("Próxima tentativa", Quando(*e.proximaTentativa));
            break;
        case TipoEvento::Recuperado:
            t += "NORMALIZADO: " + e.relatorio + "\n";
            linha("Publicado de novo em", e.desde ? Quando(*e.desde) : "");
            linha("Próxima publicação", e.proximaPublicacao);
            break;
        case TipoEvento::BancoParado:
            t += "BANCO DE DADOS SEM RESPOSTA\n";
            if (e.desde) linha("Desde", Quando(*e.desde) + " (" + HaQuanto(*e.desde, agora) + ")");
            linha("Observação", UmaLinha(e.nota));
            t += "Nenhum relatório é publicado enquanto o banco não responder.\n";
            break;
        case TipoEvento::BancoVoltou:
            t += "BANCO DE DADOS NORMALIZADO\n";
            if (e.desde) linha("Respondendo de novo desde", Quando(*e.desde));
            break;
        case TipoEvento::InicioFalhou:
        case TipoEvento::InicioLembrete:
            t += e.tipo == TipoEvento::InicioFalhou ? "O MONITOR NÃO INICIOU\n" : "O MONITOR AINDA NÃO INICIOU\n";
            linha("Motivo", UmaLinha(e.nota));
            // A first failed start has no series to tell, so the count appears from the second one
            // on.
            if (e.falhas > 1 && e.desde)
                linha("Inícios com falha", std::to_string(e.falhas) + " seguidos, desde " + Quando(*e.desde) + " (" +
                                               HaQuanto(*e.desde, agora) + ")");
            t += "Nenhum relatório será publicado até o monitor ser iniciado de novo.\n";
            break;
        case TipoEvento::InicioVoltou:
            t += "NORMALIZADO: o monitor iniciou\n";
            // The start's time is the moment the message is composed, because `desde` holds the
            // beginning of the failed series.
            linha("Iniciado em", Quando(agora));
            if (e.desde)
                linha("Inícios com falha antes deste", std::to_string(e.falhas) + ", desde " + Quando(*e.desde));
            linha("Último motivo", UmaLinha(e.nota));
            break;
    }
    return t;
}

}  // namespace

std::string HaQuanto(DataHora desde, DataHora agora) {
    // Whole minutes, rounded down, and never below zero should the clock have been set back. 119
    // minutes stay "há 119 min" and 120 become "há 2 h"; 2879 are still "há 47 h" and 2880 become
    // "há 2 dias". Switching at two units means that "1 h" and "1 dias" never appear.
    const int64_t min = std::max<int64_t>(0, (agora.Ticks() - desde.Ticks()) / (60 * DataHora::kTicksPorSegundo));
    if (min < 1) return "agora há pouco";
    if (min < 120) return "há " + std::to_string(min) + " min";
    if (min < 48 * 60) return "há " + std::to_string(min / 60) + " h";
    return "há " + std::to_string(min / (24 * 60)) + " dias";
}

Instalacao InstalacaoDestaMaquina() {
    const std::string nome = NomeDaMaquina();
    return {nome.empty() ? "(sem nome)" : nome, PastaPrograma()};
}

MensagemAlerta ComporAlerta(const Instalacao& inst, const std::vector<EventoAlerta>& eventos, DataHora agora) {
    MensagemAlerta m;
    size_t problemas = 0, falhas = 0, recuperados = 0;
    // The counts overlap: a failing report adds to both problemas and falhas, a silent database or
    // a failed start to problemas only, and a database or start-up that came back to none of them.
    for (const EventoAlerta& e : eventos) {
        if (EhProblema(e.tipo)) ++problemas;
        if (e.tipo == TipoEvento::Falha || e.tipo == TipoEvento::Lembrete) ++falhas;
        if (e.tipo == TipoEvento::Recuperado) ++recuperados;
    }
    // The subject says the worst news first, short enough for a phone's list.
    std::string resumo;
    // A single event can be named in full; several are reduced to counts, unless all of them are
    // good news.
    if (eventos.size() == 1) {
        const EventoAlerta& e = eventos.front();
        switch (e.tipo) {
            case TipoEvento::Falha: resumo = "Falha ao publicar " + e.relatorio; break;
            case TipoEvento::Lembrete: resumo = "Ainda em falha: " + e.relatorio; break;
            case TipoEvento::Recuperado: resumo = "Normalizado: " + e.relatorio; break;
            case TipoEvento::BancoParado: resumo = "Banco de dados sem resposta"; break;
            case TipoEvento::BancoVoltou: resumo = "Banco de dados normalizado"; break;
            case TipoEvento::InicioFalhou: resumo = "O monitor não iniciou"; break;
            case TipoEvento::InicioLembrete: resumo = "O monitor ainda não iniciou"; break;
            case TipoEvento::InicioVoltou: resumo = "Normalizado: o monitor iniciou"; break;
        }
    } else if (falhas > 0) {
        // Two failures and one recovery give "2 relatórios em falha, 1 normalizado".
        resumo = Plural(falhas, "relatório em falha", "relatórios em falha");
        if (recuperados) resumo += ", " + Plural(recuperados, "normalizado", "normalizados");
    } else if (problemas > 0) {
        // Reached when no report is failing but the database or the start-up is: a stopped
        // database together with a recovered report gives "1 problema".
        resumo = Plural(problemas, "problema", "problemas");
    } else {
        // Only recoveries are left, so they are listed by name. The colon at the end marks the
        // first item: report A and the database give "Normalizado: A, banco de dados". An empty
        // list would also end here with nothing after the colon, so callers should pass at least
        // one event.
        resumo = "Normalizado:";
        for (const EventoAlerta& e : eventos)
            resumo += (resumo.back() == ':' ? " " : ", ") + (!e.relatorio.empty() ? e.relatorio
                                                             : e.tipo == TipoEvento::InicioVoltou
                                                                 ? std::string("o monitor iniciou")
                                                                 : std::string("banco de dados"));
    }
    m.assunto = "[Revorar] " + resumo + " (" + inst.host + ")";

    std::string texto = "velmora Revorar OZO em " + inst.host + "\nPasta: " + inst.pasta + "\n\n";
    for (const EventoAlerta& e : eventos) texto += Paragrafo(e, agora) + "\n";
    texto += "Enviado em " + Quando(agora) + ".\n";
    if (problemas) texto += "Detalhes: velmoraRevorarOZO --estado e o arquivo de registro do monitor.\n";
    m.corpo = texto;

    nlohmann::json j;
    // Holds the whole message by itself, for receivers such as chat webhooks that display this
    // field and ignore the others.
    j["text"] = m.assunto + "\n" + texto;
    j["host"] = inst.host;
    j["pasta"] = inst.pasta;
    j["quando"] = Iso(agora);
    j["eventos"] = nlohmann::json::array();
    for (const EventoAlerta& e : eventos) {
        nlohmann::json x;
        x["tipo"] = NomeTipo(e.tipo);
        // An empty name marks an event of the database or the start-up; its id would be a
        // meaningless 0, so both fields are left out.
        if (!e.relatorio.empty()) {
            x["relatorio"] = e.relatorio;
            x["id_relatorio"] = e.idRelatorio;
        }
        if (e.desde) x["desde"] = Iso(*e.desde);
        if (e.tipo == TipoEvento::Falha || e.tipo == TipoEvento::Lembrete) {
            x["falhas_seguidas"] = e.falhas;
            x["atrasado"] = e.atrasado;
        }
        // The same member counts failed starts here, and gets a key of its own so that it is not
        // read as a report's failed passes.
        if (e.tipo == TipoEvento::InicioFalhou || e.tipo == TipoEvento::InicioLembrete ||
            e.tipo == TipoEvento::InicioVoltou)
            x["inicios_com_falha"] = e.falhas;
        // Unlike in the text, the note keeps its line breaks, which JSON escapes.
        if (!e.nota.empty()) x["nota"] = e.nota;
        if (!e.servidor.empty()) x["servidor"] = e.servidor;
        // The text says it as the grid does; the fields in the shape of every other date.
        if (const auto proxima = LerDataHoraGrade(e.proximaPublicacao)) x["proxima_publicacao"] = Iso(*proxima);
        if (e.proximaTentativa) x["proxima_tentativa"] = Iso(*e.proximaTentativa);
        j["eventos"].push_back(x);
    }
    // Invalid UTF-8 from a server's message must not make the dump throw.
    m.json = j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return m;
}

MensagemAlerta ComporAlertaDeTeste(const Instalacao& inst, DataHora agora) {
    MensagemAlerta m;
    m.assunto = "[Revorar] TESTE dos alertas (" + inst.host + ")";
    m.corpo = "velmora Revorar OZO em " + inst.host + "\nPasta: " + inst.pasta +
              "\n\nMENSAGEM DE TESTE, enviada por velmoraRevorarOZO --testar-alertas em " + Quando(agora) +
              " para conferir que os alertas chegam.\nNada está em falha por causa dela.\n";
    nlohmann::json j;
    j["text"] = m.assunto + "\n" + m.corpo;
    j["teste"] = true;
    j["host"] = inst.host;
    j["pasta"] = inst.pasta;
    j["quando"] = Iso(agora);
    // Present but empty, so a receiver that walks through the events works unchanged and finds
    // none.
    j["eventos"] = nlohmann::json::array();
    // The machine's name and the folder may also hold bytes that are not valid UTF-8, so the test
    // message needs the same replacement.
    m.json = j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return m;
}

}  // namespace revorar
