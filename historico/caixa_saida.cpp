/*
 * Keeps two tables of the history's file: the queue of alerts and the last state announced per
 * subject. An alert enters through Guardar or Copiar, due at a given time, and Pendentes hands it
 * out once that time has come. Reading does not claim it: the same row comes back until the caller
 * marks it sent, postpones it or discards it. The announced states are separate rows by key, and
 * no queue operation touches them.
 */
#include "historico/caixa_saida.h"

#include <sqlite3.h>

#include <algorithm>
#include <climits>

#include "historico/sqlite.h"

namespace revorar {

// The connection is borrowed, so the BancoHistorico must outlive this object.
CaixaSaida::CaixaSaida(BancoHistorico& banco) : s_(banco.Sqlite()) {}

// The alert's own id, criado and tentativas are ignored: it is created now, with no attempts, and
// due at once.
int64_t CaixaSaida::Guardar(const AlertaGuardado& a, DataHora agora) {
    Comando c(s_, "insert into alerta (criado, canal, assunto, corpo, tentativas, proxima) values (?, ?, ?, ?, 0, ?)");
    c.Ligar(1, agora.Ticks()).Ligar(2, a.canal).Ligar(3, a.assunto).Ligar(4, a.corpo).Ligar(5, agora.Ticks());
    c.Executar();
    return sqlite3_last_insert_rowid(s_);
}

// Unlike Guardar, the creation time and the attempts carry over; the id does not, so the copy
// queues behind the rows already here.
int64_t CaixaSaida::Copiar(const AlertaGuardado& a, DataHora proxima) {
    Comando c(s_, "insert into alerta (criado, canal, assunto, corpo, tentativas, proxima) values (?, ?, ?, ?, ?, ?)");
    c.Ligar(1, a.criado.Ticks()).Ligar(2, a.canal).Ligar(3, a.assunto).Ligar(4, a.corpo).Ligar(5, a.tentativas);
    c.Ligar(6, proxima.Ticks()).Executar();
    return sqlite3_last_insert_rowid(s_);
}

std::vector<AlertaGuardado> CaixaSaida::Pendentes(DataHora agora) {
    Comando c(s_,
              "select id, criado, canal, assunto, corpo, tentativas from alerta where enviado is null and proxima <= ? "
              "order by id");
    c.Ligar(1, agora.Ticks());
    std::vector<AlertaGuardado> r;
    while (c.Passo())
        r.push_back({c.Inteiro(0), DataHora::DeTicks(c.Inteiro(1)), c.Texto(2), c.Texto(3), c.Texto(4),
                     static_cast<int>(c.Inteiro(5))});
    return r;
}

std::optional<DataHora> CaixaSaida::ProximaTentativa(const std::vector<std::string>& canais) {
    Comando c(s_, "select canal, min(proxima) from alerta where enviado is null group by canal");
    std::optional<int64_t> proxima;
    // Channels outside `canais` are skipped, so their waiting alerts do not set the time. With
    // email due at 500 and webhook at 300, asking for email alone gives 500. The result may
    // already be past.
    while (c.Passo())
        if (std::find(canais.begin(), canais.end(), c.Texto(0)) != canais.end())
            proxima = std::min(proxima.value_or(INT64_MAX), c.Inteiro(1));
    if (!proxima) return std::nullopt;
    return DataHora::DeTicks(*proxima);
}

// The row stays, no longer pending, until Historico::Podar removes it by this time.
void CaixaSaida::MarcarEnviado(int64_t id, DataHora agora) {
    Comando c(s_, "update alerta set enviado = ? where id = ?");
    c.Ligar(1, agora.Ticks()).Ligar(2, id).Executar();
}

// `tentativas` is the new total, not an increment.
void CaixaSaida::Adiar(int64_t id, int tentativas, DataHora proxima) {
    Comando c(s_, "update alerta set tentativas = ?, proxima = ? where id = ?");
    c.Ligar(1, tentativas).Ligar(2, proxima.Ticks()).Ligar(3, id).Executar();
}

void CaixaSaida::Descartar(int64_t id) { Comando(s_, "delete from alerta where id = ?").Ligar(1, id).Executar(); }

std::optional<SituacaoAlerta> CaixaSaida::Situacao(const std::string& chave) {
    Comando c(s_, "select falhando, desde, avisado, vezes, motivo, primeira from situacao_alerta where chave = ?");
    c.Ligar(1, chave);
    if (!c.Passo()) return std::nullopt;
    SituacaoAlerta s;
    s.falhando = c.Inteiro(0) != 0;
    s.desde = DataHora::DeTicks(c.Inteiro(1));
    s.avisado = c.Inteiro(2) != 0;
    s.vezes = static_cast<int>(c.Inteiro(3));
    s.motivo = c.Texto(4);
    if (const auto primeira = c.InteiroOuNulo(5)) s.primeira = DataHora::DeTicks(*primeira);
    return s;
}

// The whole row is replaced, so a caller changing one field must pass the others as Situacao
// returned them.
void CaixaSaida::GravarSituacao(const std::string& chave, const SituacaoAlerta& s) {
    Comando c(s_,
              "insert or replace into situacao_alerta (chave, falhando, desde, avisado, vezes, motivo, primeira) "
              "values (?, ?, ?, ?, ?, ?, ?)");
    c.Ligar(1, chave).Ligar(2, s.falhando ? 1 : 0).Ligar(3, s.desde.Ticks()).Ligar(4, s.avisado ? 1 : 0);
    c.Ligar(5, s.vezes).Ligar(6, s.motivo);
    if (s.primeira) c.Ligar(7, s.primeira->Ticks());
    else c.LigarNulo(7);
    c.Executar();
}

}  // namespace revorar
