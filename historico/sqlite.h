#pragma once
// Owners of SQLite's objects (a connection, a prepared statement), each
// released by its one owner, and the error that carries SQLite's text.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/erro.h"

struct sqlite3;
struct sqlite3_stmt;

namespace revorar {

class ErroSqlite : public Erro {
public:
    ErroSqlite(const std::string& texto, int codigo) : Erro(texto), codigo_(codigo) {}
    const char* NomeClasse() const override { return "ErroSqlite"; }
    int Codigo() const { return codigo_; }
    // The file is no database, or a damaged one: it has to be set aside.
    bool Corrompido() const;

private:
    int codigo_;
};

struct LiberaSqlite {
    void operator()(sqlite3* s) const;
};
struct LiberaComando {
    void operator()(sqlite3_stmt* s) const;
};
using ConexaoSqlite = std::unique_ptr<sqlite3, LiberaSqlite>;

// A prepared statement: bind from 1, step, read columns from 0, reset to run again.
class Comando {
public:
    Comando() = default;
    Comando(sqlite3* banco, const char* sql);
    bool Vazio() const { return !stmt_; }

    Comando& Ligar(int i, int64_t v);
    Comando& Ligar(int i, const std::string& v);
    Comando& LigarNulo(int i);
    // True while there is a row; false at the end.
    bool Passo();
    // Runs a statement without rows.
    void Executar();
    void Reiniciar();

    int64_t Inteiro(int coluna) const;
    std::optional<int64_t> InteiroOuNulo(int coluna) const;
    std::string Texto(int coluna) const;

private:
    [[noreturn]] void Falhar(int codigo) const;
    sqlite3* banco_ = nullptr;
    std::unique_ptr<sqlite3_stmt, LiberaComando> stmt_;
};

// Runs statements without parameters or rows (schema, pragmas, BEGIN/COMMIT).
void ExecutarSql(sqlite3* banco, const char* sql);
[[noreturn]] void FalharSqlite(sqlite3* banco, int codigo, const std::string& contexto = {});

// BEGIN IMMEDIATE ... COMMIT, rolled back when left by an exception.
class TransacaoSqlite {
public:
    explicit TransacaoSqlite(sqlite3* banco);
    ~TransacaoSqlite();
    TransacaoSqlite(const TransacaoSqlite&) = delete;
    TransacaoSqlite& operator=(const TransacaoSqlite&) = delete;
    void Confirmar();

private:
    sqlite3* banco_;
    bool aberta_ = true;
};

}  // namespace revorar
