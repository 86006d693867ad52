#pragma once
// A query object: one statement on the connection's default transaction.
// Abrir fetches every row at once, for the callers that walk complete
// results (catalogues, parameters: a few rows each), and keeps them compact
// (see lote.h); a result of any size is read through a Cursor instead.
// Executar runs a statement without a result. Resources go with the object,
// on every path.
#include <string>
#include <string_view>

#include "db/campo.h"
#include "db/lote.h"

namespace revorar {

class Conexao;

class Consulta {
public:
    explicit Consulta(Conexao& conexao);
    ~Consulta();
    Consulta(const Consulta&) = delete;
    Consulta& operator=(const Consulta&) = delete;

    // Prepares, runs and fetches all rows; an earlier result is dropped first.
    void Abrir(const std::string& sql);
    // Runs a statement that returns no rows.
    void Executar(const std::string& sql);
    void Fechar();
    // Commit-retaining on the transaction this query runs in.
    void CommitRetaining();

    const std::string& Sql() const { return sql_; }
    size_t Linhas() const { return resultado_.Linhas(); }
    bool Vazia() const { return resultado_.Vazio(); }
    size_t NumCampos() const { return resultado_.NumCampos(); }
    const InfoCampo& Info(size_t indice) const { return resultado_.Info(indice); }
    const Lote& Resultado() const { return resultado_; }

    // An empty result reads as one row of NULLs, as the ERP's data sets do at EOF.
    Campo Valor(size_t linha, size_t indice) const { return resultado_.Valor(linha, indice); }
    // By name, case-insensitive, as the ERP's code reads fields. Throws Erro
    // naming the field when the result has none of that name.
    Campo Valor(size_t linha, std::string_view nome) const { return resultado_.Valor(linha, nome); }
    // Index of a field by name, or -1.
    int IndiceDe(std::string_view nome) const { return resultado_.IndiceDe(nome); }

private:
    Conexao& conexao_;
    std::string sql_;
    Lote resultado_;
};

}  // namespace revorar
