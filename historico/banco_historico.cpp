#include "historico/banco_historico.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <filesystem>

#include "platform/arquivos.h"
#include "platform/data_local.h"
#include "platform/programa.h"
#include "platform/registro.h"
#include "platform/texto.h"

namespace revorar {
namespace {

// Times are the monitor's local DataHora ticks (1/10000 s since 30 Dec
// 1899), the clock the ERP's own stamps use; sizes in bytes.
constexpr const char* kEsquema1 = R"(
create table tentativa (
  id integer primary key,
  id_relatorio integer not null,
  nm_relatorio text not null,
  inicio integer not null,
  fim integer not null,
  desfecho integer not null,
  etapa text not null default '',
  linhas integer,
  bytes integer,
  protocolo text not null default '',
  servidor text not null default '',
  nota text not null default ''
);
create index tentativa_relatorio on tentativa (id_relatorio, inicio);
create index tentativa_desfecho on tentativa (id_relatorio, desfecho, inicio);
create index tentativa_inicio on tentativa (inicio);
create table relatorio (
  id_relatorio integer primary key,
  nm_relatorio text not null,
  ativo integer not null,
  proxima text not null default '',
  visto integer not null
);
create table monitor (
  chave text primary key,
  valor integer not null
);
create table alerta (
  id integer primary key,
  criado integer not null,
  canal text not null,
  assunto text not null,
  corpo text not null,
  tentativas integer not null default 0,
  proxima integer not null,
  enviado integer
);
create index alerta_pendente on alerta (enviado, proxima);
create table situacao_alerta (
  chave text primary key,
  falhando integer not null,
  desde integer not null,
  avisado integer not null
);
)";

// Version 2. Attempts are ordered by their row (the order they were
// written), not by the wall clock, which steps back and jumps; what was
// said of a subject keeps how often it failed, why, and since when (the
// start-up's failures are counted across runs).
constexpr const char* kEsquema2 = R"(
drop index tentativa_relatorio;
drop index tentativa_desfecho;
create index tentativa_relatorio on tentativa (id_relatorio, id);
create index tentativa_desfecho on tentativa (id_relatorio, desfecho, id);
alter table situacao_alerta add column vezes integer not null default 0;
alter table situacao_alerta add column motivo text not null default '';
alter table situacao_alerta add column primeira integer;
)";

// A new file answers 0, which is how PrepararEsquema knows that it has no tables yet.
int UserVersion(sqlite3* banco) {
    Comando c(banco, "pragma user_version");
    return c.Passo() ? static_cast<int>(c.Inteiro(0)) : 0;
}

}  // namespace

std::string CaminhoHistorico() {
    const std::string registro = CaminhoArquivoRegistro();
    if (registro.empty()) return {};
    return PastaDe(registro) + kSeparador + "historico.sqlite3";
}

BancoHistorico::BancoHistorico(std::string caminho, Modo modo) : caminho_(std::move(caminho)) {
    if (caminho_.empty()) throw Erro("não há pasta para o histórico (nem XDG_STATE_HOME nem HOME)");
    if (modo != Modo::Leitura) {
        std::error_code ec;
        std::filesystem::create_directories(CaminhoNativo(PastaDe(caminho_)), ec);
        ::chmod(PastaDe(caminho_).c_str(), 0700);
    }
    if (modo != Modo::Escrita) {
        Abrir(modo);
        return;
    }
    try {
        Abrir(modo);
        // A damaged page would fail some later write; better found now.
        Comando verificar(banco_.get(), "pragma quick_check");
        if (verificar.Passo() && verificar.Texto(0) != "ok")  // its first words are enough for the log
            throw ErroSqlite("a verificação do arquivo achou defeitos" +
                                 Detalhe(UmaLinha(verificar.Texto(0).substr(0, 160)) + "..."),
                             SQLITE_CORRUPT);
    } catch (const ErroSqlite& e) {
        if (!e.Corrompido()) throw;
        banco_.reset();
        afastado_ = Afastar(caminho_);
        Registrar("O histórico " + caminho_ + " estava corrompido (" + e.what() + "); foi movido para " + afastado_ +
                  " e um novo foi iniciado");
        Abrir(modo);
    }
}

void BancoHistorico::Abrir(Modo modo) {
    sqlite3* s = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (modo != Modo::Leitura ? SQLITE_OPEN_CREATE : 0);
    const int rc = sqlite3_open_v2(caminho_.c_str(), &s, flags, nullptr);
    banco_.reset(s);
    if (rc != SQLITE_OK) FalharSqlite(s, rc, caminho_ + " não pôde ser aberto");
    if (modo != Modo::Leitura) ::chmod(caminho_.c_str(), 0600);
    // A writer holding the file gets a short while, never long enough to
    // hold up a pass; past it the write is given up (and logged).
    sqlite3_busy_timeout(s, 250);
    if (modo != Modo::Leitura) {
        ExecutarSql(s, "pragma journal_mode = wal");
        // WAL's normal sync loses at most the last attempts on a power cut,
        // never the file, and keeps a write well under a millisecond.
        ExecutarSql(s, "pragma synchronous = normal");
        ExecutarSql(s, "pragma foreign_keys = off");
        PrepararEsquema();
    } else {
        // Version 1 reads as 2 does, more slowly, until the monitor's next start brings it up to date.
        const int versao = UserVersion(s);
        if (versao < 1 || versao > kVersaoEsquemaHistorico)
            throw ErroSqlite("o histórico tem a versão " + std::to_string(versao) + " do esquema; este programa lê a " +
                                 std::to_string(kVersaoEsquemaHistorico),
                             SQLITE_MISMATCH);
    }
    identidade_ = IdentidadeArquivo(caminho_);
}

bool BancoHistorico::Substituido() const { return IdentidadeArquivo(caminho_) != identidade_; }

void BancoHistorico::PrepararEsquema() {
    sqlite3* s = banco_.get();
    const int versao = UserVersion(s);
    if (versao == kVersaoEsquemaHistorico) return;
    if (versao > kVersaoEsquemaHistorico)
        throw ErroSqlite("o histórico é de uma versão mais nova do programa (esquema " + std::to_string(versao) + ")",
                         SQLITE_MISMATCH);
    TransacaoSqlite t(s);
    const int agora = UserVersion(s);  // another process may have brought it up meanwhile
    if (agora == 0) ExecutarSql(s, kEsquema1);
    if (agora < 2) {
        ExecutarSql(s, kEsquema2);
        ExecutarSql(s, "pragma user_version = 2");
    }
    t.Confirmar();
}

std::string BancoHistorico::Afastar(const std::string& caminho) {
    const std::time_t agora = std::time(nullptr);
    const std::tm tm = HoraLocal(agora);
    char carimbo[32];
    std::strftime(carimbo, sizeof carimbo, "%Y%m%d-%H%M%S", &tm);
    std::string destino = caminho + ".corrompido-" + carimbo;
    // Twice in one second (set aside, and the file put there next damaged too) keeps both.
    for (int n = 2; ArquivoExiste(destino); ++n) destino = caminho + ".corrompido-" + carimbo + "-" + std::to_string(n);
    Renomear(caminho, destino);
    Renomear(caminho + "-wal", destino + "-wal");
    RemoverArquivo(caminho + "-shm");
    return destino;
}

}  // namespace revorar
