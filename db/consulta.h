#pragma once
// A query object: one statement on the connection's default transaction.
// Abrir fetches every row at once (the callers walk complete results) and
// keeps them compact (see the layout below); Executar runs a statement
// without a result. Resources go with the object, on every path.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "db/blocos.h"
#include "db/campo.h"

namespace revorar {

class Conexao;
class Transacao;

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
    size_t Linhas() const { return linhas_; }
    bool Vazia() const { return linhas_ == 0; }
    size_t NumCampos() const { return campos_.size(); }
    const InfoCampo& Info(size_t indice) const { return campos_.at(indice); }

    Campo Valor(size_t linha, size_t indice) const;
    // By name, case-insensitive, as the ERP's code reads fields. Throws Erro
    // naming the field when the result has none of that name.
    Campo Valor(size_t linha, std::string_view nome) const;
    // Index of a field by name, or -1.
    int IndiceDe(std::string_view nome) const;

    // Text of a blob stored at fetch time (used by Campo).
    const std::string& BlobGuardado(size_t indice) const { return blobs_.at(indice); }

private:
    friend class Campo;

    // How a fetched row is stored: field after field, at InfoCampo::deslocamento,
    //   - numbers, dates, times and booleans: their bytes as Firebird gives them;
    //   - CHAR and VARCHAR: a Trecho, where the text's bytes lie in textos_
    //     (only the bytes it holds; a CHAR already cut to its declared length);
    //   - blobs: the index (uint64_t) of the contents in blobs_;
    // then one NULL flag byte per field, at InfoCampo::deslocamentoNulo.
    // Rows and texts grow in blocks of kBloco bytes that never move.
    struct Trecho {
        uint64_t posicao;
        uint32_t bytes;
    };
    static constexpr size_t kBloco = 64 * 1024;  // more than any CHAR/VARCHAR value

    // The bytes of the text whose Trecho is at the given place of a row.
    std::string_view TextoGuardado(const uint8_t* trecho) const;

    Conexao& conexao_;
    std::string sql_;
    std::vector<InfoCampo> campos_;
    unsigned largura_ = 0;  // bytes of one stored row
    Blocos dados_{kBloco};  // the rows; a block holds a whole number of them
    Blocos textos_{kBloco};
    size_t linhas_ = 0;
    std::vector<std::string> blobs_;
};

}  // namespace revorar
