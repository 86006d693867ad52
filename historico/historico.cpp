/*
 * Records each attempt at a report and answers questions about them from the same SQLite file.
 * Gravar appends rows, and the summaries are worked out from those rows at each call, so no
 * running counters need keeping in step. The order of attempts is the row id, while the stored
 * times serve for display and for the age limit in Podar. GravarRelatorios keeps the list of
 * current reports, which decides what Resumos covers.
 */
#include "historico/historico.h"

#include <sqlite3.h>

#include <climits>
#include <cstdio>

namespace revorar {
namespace {

// LerTentativa reads these by position, so a change in the order or number of columns must be made
// in both.
constexpr const char* kColunas =
    "id, id_relatorio, nm_relatorio, inicio, fim, desfecho, etapa, linhas, bytes, protocolo, servidor, nota";

Tentativa LerTentativa(const Comando& c) {
    Tentativa t;
    t.id = c.Inteiro(0);
    t.idRelatorio = static_cast<int>(c.Inteiro(1));
    t.nome = c.Texto(2);
    t.inicio = DataHora::DeTicks(c.Inteiro(3));
    t.fim = DataHora::DeTicks(c.Inteiro(4));
    // The outcome is stored as the enum's number, and Resumo's SQL names 0 to 3 directly;
    // renumbering Desfecho would change the meaning of rows already written.
    t.desfecho = static_cast<Desfecho>(c.Inteiro(5));
    t.etapa = c.Texto(6);
    // Null becomes -1, the reverse of Gravar, which stores a negative count as null. Zero stays a
    // real count.
    t.linhas = c.InteiroOuNulo(7).value_or(-1);
    t.bytes = c.InteiroOuNulo(8).value_or(-1);
    t.protocolo = c.Texto(9);
    t.servidor = c.Texto(10);
    t.nota = c.Texto(11);
    return t;
}

}  // namespace

// The insert is prepared once, on s_, so s_ must be declared before inserir_ in the class, and
// `banco` must outlive this object.
Historico::Historico(BancoHistorico& banco)
    : s_(banco.Sqlite()),
      inserir_(s_,
               "insert into tentativa (id_relatorio, nm_relatorio, inicio, fim, desfecho, etapa, linhas, bytes, "
               "protocolo, servidor, nota) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)") {}

int64_t Historico::Gravar(const Tentativa& t) {
    inserir_.Reiniciar();
    inserir_.Ligar(1, t.idRelatorio).Ligar(2, t.nome).Ligar(3, t.inicio.Ticks()).Ligar(4, t.fim.Ticks());
    inserir_.Ligar(5, static_cast<int64_t>(t.desfecho)).Ligar(6, t.etapa);
    // Both branches bind something, so a reused statement cannot carry over the previous attempt's
    // count.
    if (t.linhas >= 0) inserir_.Ligar(7, t.linhas);
    else inserir_.LigarNulo(7);
    if (t.bytes >= 0) inserir_.Ligar(8, t.bytes);
    else inserir_.LigarNulo(8);
    inserir_.Ligar(9, t.protocolo).Ligar(10, t.servidor).Ligar(11, t.nota);
    inserir_.Executar();
    return sqlite3_last_insert_rowid(s_);
}

void Historico::GravarRelatorios(const std::vector<RelatorioVisto>& relatorios, DataHora agora) {
    TransacaoSqlite t(s_);
    // Every report is switched off first and those in the list are switched on again, so one that
    // is missing keeps its row but leaves Resumos. An empty list switches all off. The transaction
    // keeps other connections from seeing the moment when none is active.
    Comando(s_, "update relatorio set ativo = 0").Executar();
    Comando gravar(s_,
                   "insert into relatorio (id_relatorio, nm_relatorio, ativo, proxima, visto) values (?, ?, 1, ?, ?) "
                   "on conflict (id_relatorio) do update set nm_relatorio = excluded.nm_relatorio, ativo = 1, "
                   "proxima = excluded.proxima, visto = excluded.visto");
    for (const RelatorioVisto& r : relatorios) {
        gravar.Reiniciar();
        gravar.Ligar(1, r.id).Ligar(2, r.nome).Ligar(3, r.proxima).Ligar(4, agora.Ticks());
        gravar.Executar();
    }
    t.Confirmar();
}

void Historico::MarcarPasso(DataHora agora) {
    Comando c(s_, "insert or replace into monitor (chave, valor) values ('ultimo_passo', ?)");
    c.Ligar(1, agora.Ticks()).Executar();
}

std::optional<DataHora> Historico::UltimoPasso() {
    Comando c(s_, "select valor from monitor where chave = 'ultimo_passo'");
    if (!c.Passo()) return std::nullopt;
    return DataHora::DeTicks(c.Inteiro(0));
}

// Deletes a row only when it is both outside its report's newest `manter` and started before
// `limite`. Returns the number of attempts deleted; the alerts removed at the end are not counted.
int64_t Historico::Podar(DataHora limite, int manter) {
    TransacaoSqlite t(s_);
    std::vector<int64_t> relatorios;
    for (Comando c(s_, "select distinct id_relatorio from tentativa"); c.Passo();) relatorios.push_back(c.Inteiro(0));
    // The newest `manter` rows of each report stay whatever their start
    // says: a clock that jumped ahead must not make them all look old.
    Comando limiar(s_, "select id from tentativa where id_relatorio = ? order by id desc limit 1 offset ?");
    Comando apagar(s_, "delete from tentativa where id_relatorio = ? and id < ? and inicio < ?");
    int64_t n = 0;
    for (const int64_t id : relatorios) {
        limiar.Reiniciar();
        // With rows 10, 20, 30, 40, 50 and manter = 3, offset 2 gives row 30, so only 10 and 20
        // can go. SQLite takes a negative offset as zero, so even manter = 0 keeps the newest row.
        limiar.Ligar(1, id).Ligar(2, int64_t{manter} - 1);
        if (!limiar.Passo()) continue;  // fewer rows than that
        const int64_t primeiroMantido = limiar.Inteiro(0);
        limiar.Reiniciar();
        apagar.Ligar(1, id).Ligar(2, primeiroMantido).Ligar(3, limite.Ticks()).Executar();
        // sqlite3_changes64 tells of the latest completed change only, so it is read right after
        // each delete.
        n += sqlite3_changes64(s_);
    }
    // Sent alerts go by when they were sent; unsent ones stay however old they are.
    Comando(s_, "delete from alerta where enviado is not null and enviado < ?").Ligar(1, limite.Ticks()).Executar();
    t.Confirmar();
    return n;
}

std::vector<Tentativa> Historico::Ultimas(int n, int idRelatorio) {
    // Zero for idRelatorio means all reports. The numbered parameters keep the limit at 1 whether
    // or not the filter is there, and ?2 is bound only when the text contains it.
    const std::string sql = std::string("select ") + kColunas + " from tentativa" +
                            (idRelatorio ? " where id_relatorio = ?2" : "") + " order by id desc limit ?1";
    Comando c(s_, sql.c_str());
    c.Ligar(1, n);
    if (idRelatorio) c.Ligar(2, idRelatorio);
    std::vector<Tentativa> r;
    while (c.Passo()) r.push_back(LerTentativa(c));
    return r;
}

ResumoRelatorio Historico::Resumo(int idRelatorio, const std::string& nome) {
    ResumoRelatorio r;
    r.id = idRelatorio;
    r.nome = nome;
    // By row, the order they were written in: the start times follow the
    // wall clock, which an NTP step or the end of summer time sets back.
    Comando ultima(
        s_, (std::string("select ") + kColunas + " from tentativa where id_relatorio = ? order by id desc limit 1")
                .c_str());
    ultima.Ligar(1, idRelatorio);
    if (ultima.Passo()) r.ultima = LerTentativa(ultima);
    // Read through the (report, outcome, row) index: a year of rows is never scanned.
    Comando publicada(s_,
                      "select id, fim from tentativa where id_relatorio = ? and desfecho = 0 order by id desc limit 1");
    publicada.Ligar(1, idRelatorio);
    // Stays 0 when nothing was ever published, so every failure on file counts.
    int64_t depois = 0;
    if (publicada.Passo()) {
        depois = publicada.Inteiro(0);
        r.ultimaPublicacao = DataHora::DeTicks(publicada.Inteiro(1));
    }
    // Counts failures after the last publication. If row 5 was published, 6 and 8 failed and 7 has
    // an outcome above 3, the count is 2 and the trouble dates from row 6: other outcomes neither
    // add to the run nor end it.
    Comando falhas(s_,
                   "select count(*), min(id) from tentativa where id_relatorio = ?1 and id > ?2 and "
                   "desfecho in (1, 2, 3)");
    falhas.Ligar(1, idRelatorio).Ligar(2, depois);
    if (falhas.Passo()) {
        r.falhasSeguidas = static_cast<int>(falhas.Inteiro(0));
        // The aggregate gives a row even with no failures; min(id) is then null and falhandoDesde
        // stays unset.
        if (const auto primeira = falhas.InteiroOuNulo(1)) {
            Comando inicio(s_, "select inicio from tentativa where id = ?");
            if (inicio.Ligar(1, *primeira).Passo()) r.falhandoDesde = DataHora::DeTicks(inicio.Inteiro(0));
        }
    }
    return r;
}

std::vector<ResumoRelatorio> Historico::Resumos() {
    std::vector<std::pair<int, std::pair<std::string, std::string>>> ativos;
    {
        Comando c(s_,
                  "select id_relatorio, nm_relatorio, proxima from relatorio where ativo = 1 order by nm_relatorio");
        while (c.Passo()) ativos.push_back({static_cast<int>(c.Inteiro(0)), {c.Texto(1), c.Texto(2)}});
    }
    std::vector<ResumoRelatorio> r;
    // The list is complete before the first Resumo, so its query is not left open while several
    // more run for each report. The name comes from the report list, not from old attempts.
    for (const auto& [id, dados] : ativos) {
        r.push_back(Resumo(id, dados.first));
        r.back().proxima = dados.second;
    }
    return r;
}

std::optional<DataHora> LerDataHoraGrade(const std::string& texto) {
    int d = 0, m = 0, a = 0, h = 0, n = 0;
    char resto = 0;
    // The final %c catches anything after the minutes: "20/03/2024 14:30" converts five fields and
    // passes, "20/03/2024 14:30:00" converts six and is refused. A date without a time stops at
    // three.
    if (std::sscanf(texto.c_str(), "%2d/%2d/%4d %2d:%2d%c", &d, &m, &a, &h, &n, &resto) != 5) return std::nullopt;
    try {
        return DataHora::De(a, m, d, h, n);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace revorar
