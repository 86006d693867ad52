/*
 * Turns SQLite's result codes into thrown ErroSqlite errors, so callers need not check codes
 * themselves. A Comando is prepared once, then bound, stepped and read by column; a reset readies
 * it for another run and keeps its bindings. TransacaoSqlite begins in its constructor and rolls
 * back on destruction unless Confirmar succeeded.
 */
#include "historico/sqlite.h"

#include <sqlite3.h>

#include "platform/texto.h"

namespace revorar {

bool ErroSqlite::Corrompido() const {
    // Extended codes keep the primary code in their low byte: SQLITE_CORRUPT_VTAB is 267, and 267
    // & 0xff is 11, SQLITE_CORRUPT.
    const int primario = codigo_ & 0xff;
    return primario == SQLITE_CORRUPT || primario == SQLITE_NOTADB;
}

// close_v2 puts off the close while statements are still open, so a Comando may outlive the
// connection's owner.
void LiberaSqlite::operator()(sqlite3* s) const { sqlite3_close_v2(s); }
void LiberaComando::operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }

// Text and extended code are the connection's last error, so no other call on it may come between
// the failure and this one.
void FalharSqlite(sqlite3* banco, int codigo, const std::string& contexto) {
    // SQLite's own words stay as they came, after what they are about.
    const std::string texto = (contexto.empty() ? std::string("erro do SQLite") : contexto) +
                              Detalhe(banco ? sqlite3_errmsg(banco) : sqlite3_errstr(codigo));
    const int estendido = banco ? sqlite3_extended_errcode(banco) : codigo;
    throw ErroSqlite(texto, estendido);
}

void ExecutarSql(sqlite3* banco, const char* sql) {
    char* erro = nullptr;
    const int rc = sqlite3_exec(banco, sql, nullptr, nullptr, &erro);
    sqlite3_free(erro);
    if (rc != SQLITE_OK) FalharSqlite(banco, rc);
}

Comando::Comando(sqlite3* banco, const char* sql) : banco_(banco) {
    sqlite3_stmt* s = nullptr;
    const int rc = sqlite3_prepare_v3(banco, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr);
    stmt_.reset(s);
    if (rc != SQLITE_OK) Falhar(rc);
}

void Comando::Falhar(int codigo) const { FalharSqlite(banco_, codigo); }

Comando& Comando::Ligar(int i, int64_t v) {
    if (const int rc = sqlite3_bind_int64(stmt_.get(), i, v); rc != SQLITE_OK) Falhar(rc);
    return *this;
}

Comando& Comando::Ligar(int i, const std::string& v) {
    const int rc = sqlite3_bind_text(stmt_.get(), i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    if (rc != SQLITE_OK) Falhar(rc);
    return *this;
}

Comando& Comando::LigarNulo(int i) {
    if (const int rc = sqlite3_bind_null(stmt_.get(), i); rc != SQLITE_OK) Falhar(rc);
    return *this;
}

bool Comando::Passo() {
    const int rc = sqlite3_step(stmt_.get());
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    // The reset frees the statement for another run and leaves the step's error on the connection
    // for Falhar to read.
    sqlite3_reset(stmt_.get());
    Falhar(rc);
}

void Comando::Executar() {
    Reiniciar();
    while (Passo()) {
    }
    sqlite3_reset(stmt_.get());
}

void Comando::Reiniciar() { sqlite3_reset(stmt_.get()); }

int64_t Comando::Inteiro(int coluna) const { return sqlite3_column_int64(stmt_.get(), coluna); }

std::optional<int64_t> Comando::InteiroOuNulo(int coluna) const {
    if (sqlite3_column_type(stmt_.get(), coluna) == SQLITE_NULL) return std::nullopt;
    return Inteiro(coluna);
}

std::string Comando::Texto(int coluna) const {
    // The text is asked for first, since that may convert the value; the byte count then matches
    // the UTF-8 form. NULL gives an empty string.
    const auto* p = sqlite3_column_text(stmt_.get(), coluna);
    const int n = sqlite3_column_bytes(stmt_.get(), coluna);
    return p ? std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(n)) : std::string();
}

TransacaoSqlite::TransacaoSqlite(sqlite3* banco) : banco_(banco) { ExecutarSql(banco_, "BEGIN IMMEDIATE"); }

TransacaoSqlite::~TransacaoSqlite() {
    if (aberta_) sqlite3_exec(banco_, "ROLLBACK", nullptr, nullptr, nullptr);
}

void TransacaoSqlite::Confirmar() {
    // Should COMMIT throw, aberta_ stays true and the destructor rolls back.
    ExecutarSql(banco_, "COMMIT");
    aberta_ = false;
}

}  // namespace revorar
