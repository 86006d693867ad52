#pragma once
// What the sales report builder reads of a report's definition: the rows
// of one statement at a time, each field as the builder reads it (its
// text, its integer, its date), taken from the database (LeituraBanco). A
// recording of what the database gave serves where there is no engine:
// the Windows build's tests build the statements of the Linux suite's
// definitions from its recordings and compare them.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data_hora.h"

namespace revorar {

class Campo;
class Conexao;

// One field of a row as Campo reads it. A reading that fails (a text that
// is no integer, a text asked as a date) fails again, with the same words.
class ValorLido {
public:
    ValorLido() = default;  // NULL
    explicit ValorLido(const Campo& campo);
    ValorLido(bool nulo, std::string texto, std::optional<int64_t> inteiro, std::string erroInteiro,
              std::optional<DataHora> data, std::string erroData);

    bool EhNulo() const { return nulo_; }
    const std::string& ComoTexto() const { return texto_; }
    int64_t ComoInteiro() const;
    DataHora ComoDataHora() const;

    // For a recording: each reading, or its failure's words.
    const std::optional<int64_t>& Inteiro() const { return inteiro_; }
    const std::string& ErroInteiro() const { return erroInteiro_; }
    const std::optional<DataHora>& Data() const { return data_; }
    const std::string& ErroData() const { return erroData_; }

private:
    bool nulo_ = true;
    std::string texto_;
    std::optional<int64_t> inteiro_ = 0;
    std::string erroInteiro_;
    std::optional<DataHora> data_ = DataHora{};
    std::string erroData_;
};

// The rows of one statement, with the names of its fields. As a query
// object does, an empty result reads as one row of NULLs, and a name the
// result has not is an Erro naming it.
class TabelaLida {
public:
    TabelaLida(std::vector<std::string> nomes, std::vector<std::vector<ValorLido>> linhas);

    size_t Linhas() const { return linhas_.size(); }
    bool Vazia() const { return linhas_.empty(); }
    const std::vector<std::string>& Nomes() const { return nomes_; }
    const std::vector<std::vector<ValorLido>>& Todas() const { return linhas_; }
    // By name, case-insensitive.
    const ValorLido& Valor(size_t linha, std::string_view nome) const;

private:
    std::vector<std::string> nomes_;
    std::vector<std::vector<ValorLido>> linhas_;
    ValorLido nulo_;
};

class LeituraDefinicao {
public:
    virtual ~LeituraDefinicao() = default;
    // The rows of `sql`; database errors pass on.
    virtual TabelaLida Ler(const std::string& sql) = 0;
};

// Each statement as a query object on `conexao`, its rows read whole.
class LeituraBanco : public LeituraDefinicao {
public:
    explicit LeituraBanco(Conexao& conexao) : conexao_(conexao) {}
    TabelaLida Ler(const std::string& sql) override;

private:
    Conexao& conexao_;
};

}  // namespace revorar
