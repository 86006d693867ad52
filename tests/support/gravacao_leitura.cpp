/*
 * Turns a report statement and its definition readings into JSON and back, and serves both ends of
 * a replay. LeituraGravada passes each query to its source and keeps the answer; the pairs travel
 * in a Montagem through MontagemEmJson and MontagemDeJson; LeituraReproduzida then gives them back
 * without a database. Replay goes by position, so the order of readings must survive every step.
 */
#include "gravacao_leitura.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

namespace revorar::teste {
namespace {

using nlohmann::json;

// Writes either inteiro or erro_inteiro, and likewise for the date, so the key that is present
// tells ValorDeJson whether the conversion had worked.
json ValorEmJson(const ValorLido& v) {
    json j = {{"nulo", v.EhNulo()}, {"texto", v.ComoTexto()}};
    if (v.Inteiro()) j["inteiro"] = *v.Inteiro();
    else j["erro_inteiro"] = v.ErroInteiro();
    if (v.Data()) j["data"] = v.Data()->Ticks();
    else j["erro_data"] = v.ErroData();
    return j;
}

ValorLido ValorDeJson(const json& j) {
    // Stay empty when their key is absent, so a failed conversion comes back as failed and not as
    // 0.
    std::optional<int64_t> inteiro;
    std::optional<DataHora> data;
    if (j.contains("inteiro")) inteiro = j["inteiro"].get<int64_t>();
    if (j.contains("data")) data = DataHora::DeTicks(j["data"].get<int64_t>());
    return ValorLido(j["nulo"].get<bool>(), j["texto"].get<std::string>(), inteiro, j.value("erro_inteiro", ""), data,
                     j.value("erro_data", ""));
}

}  // namespace

std::string MontagemEmJson(const Montagem& m) {
    json leituras = json::array();
    // An array and not an object keyed by statement: the same SQL may be read twice, and both
    // answers must be kept.
    for (const auto& [sql, tabela] : m.leituras) {
        json linhas = json::array();
        for (const auto& linha : tabela.Todas()) {
            json valores = json::array();
            for (const ValorLido& v : linha) valores.push_back(ValorEmJson(v));
            linhas.push_back(valores);
        }
        leituras.push_back({{"sql", sql}, {"campos", tabela.Nomes()}, {"linhas", linhas}});
    }
    return json{{"relatorio", m.relatorio}, {"empresa", m.empresa}, {"inicio", m.inicio.Ticks()},
                {"fim", m.fim.Ticks()},     {"sql", m.sql},         {"leituras", leituras}}
        .dump(1);
}

Montagem MontagemDeJson(const std::string& texto) {
    try {
        const json j = json::parse(texto);
        Montagem m;
        m.relatorio = j["relatorio"].get<int>();
        m.empresa = j["empresa"].get<int>();
        m.inicio = DataHora::DeTicks(j["inicio"].get<int64_t>());
        m.fim = DataHora::DeTicks(j["fim"].get<int64_t>());
        m.sql = j["sql"].get<std::string>();
        for (const json& l : j["leituras"]) {
            std::vector<std::vector<ValorLido>> linhas;
            for (const json& linha : l["linhas"]) {
                linhas.emplace_back();
                for (const json& v : linha) linhas.back().push_back(ValorDeJson(v));
            }
            m.leituras.emplace_back(l["sql"].get<std::string>(),
                                    TabelaLida(l["campos"].get<std::vector<std::string>>(), std::move(linhas)));
        }
        return m;
    } catch (const json::exception& e) {
        // Malformed text and fields of the wrong type both end here, as the library's parse and
        // type errors share this base.
        throw std::runtime_error(std::string("gravação inválida: ") + e.what());
    }
}

TabelaLida LeituraGravada::Ler(const std::string& sql) {
    TabelaLida t = origem_.Ler(sql);
    // Kept only once the source has answered: a query that throws leaves no entry.
    leituras_.emplace_back(sql, t);
    return t;
}

TabelaLida LeituraReproduzida::Ler(const std::string& sql) {
    if (proxima_ == leituras_.size())
        throw std::runtime_error("leitura a mais, depois das " + std::to_string(leituras_.size()) +
                                 " gravadas: " + sql);
    const auto& [gravada, tabela] = leituras_[proxima_];
    // Compares the exact text, so even a changed space fails. proxima_ moves only after a match:
    // at 0 the message says reading 1, and a further call meets the same entry.
    if (gravada != sql)
        throw std::runtime_error("leitura " + std::to_string(proxima_ + 1) +
                                 " diferente da gravada:\n  pedida:  " + sql + "\n  gravada: " + gravada);
    ++proxima_;
    return tabela;
}

}  // namespace revorar::teste
