#pragma once
// A sales report's statement as the builder made it, with every reading of
// the definition it made on the way (each statement asked and the rows
// the database gave), kept as JSON. The Linux suite records them from the
// fixture database; the Windows build's tests, which have no Firebird
// engine, build the statement again from the readings alone and compare.
#include <string>
#include <utility>
#include <vector>

#include "platform/data_hora.h"
#include "report/leitura_definicao.h"

namespace revorar::teste {

struct Montagem {
    int relatorio = 0, empresa = 0;
    DataHora inicio, fim;
    std::string sql;  // what the builder made; empty: no statement (a report without columns)
    std::vector<std::pair<std::string, TabelaLida>> leituras;
};

std::string MontagemEmJson(const Montagem& m);
// Throws std::runtime_error when `json` is not one.
Montagem MontagemDeJson(const std::string& json);

// Every reading through `origem`, kept in order.
class LeituraGravada : public LeituraDefinicao {
public:
    explicit LeituraGravada(LeituraDefinicao& origem) : origem_(origem) {}
    TabelaLida Ler(const std::string& sql) override;
    const std::vector<std::pair<std::string, TabelaLida>>& Leituras() const { return leituras_; }

private:
    LeituraDefinicao& origem_;
    std::vector<std::pair<std::string, TabelaLida>> leituras_;
};

// The readings of a recording, given back in their order; a statement other
// than the one recorded next, or one past the last, is a std::runtime_error
// saying which.
class LeituraReproduzida : public LeituraDefinicao {
public:
    explicit LeituraReproduzida(std::vector<std::pair<std::string, TabelaLida>> leituras)
        : leituras_(std::move(leituras)) {}
    TabelaLida Ler(const std::string& sql) override;
    bool Esgotada() const { return proxima_ == leituras_.size(); }

private:
    std::vector<std::pair<std::string, TabelaLida>> leituras_;
    size_t proxima_ = 0;
};

}  // namespace revorar::teste
