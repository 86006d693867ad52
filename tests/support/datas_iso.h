#pragma once
// Where a JSON document for scripts breaks its one shape of dates: the
// fields that hold a date and do not read as ISO 8601's
// yyyy-mm-ddThh:mm:ss (a real day and time), and any other field but the
// human texts that holds a date written as dd/mm/yyyy.
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace revorar::teste {

inline bool DataIso(const std::string& texto) {
    static const std::regex forma(R"((\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2}):(\d{2}))");
    std::smatch m;
    if (!std::regex_match(texto, m, forma)) return false;
    const int ano = std::stoi(m[1]), mes = std::stoi(m[2]), dia = std::stoi(m[3]);
    static const int dias[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool bissexto = ano % 4 == 0 && (ano % 100 != 0 || ano % 400 == 0);
    return mes >= 1 && mes <= 12 && dia >= 1 && dia <= dias[mes - 1] && (mes != 2 || dia < 29 || bissexto) &&
           std::stoi(m[4]) < 24 && std::stoi(m[5]) < 60 && std::stoi(m[6]) < 60;
}

// Each offence as "path: value"; `datas` counts the date fields seen.
inline void ProcurarDatasForaDeIso(const nlohmann::json& j, const std::string& caminho,
                                   std::vector<std::string>& erradas, int& datas) {
    static const std::set<std::string> camposData = {
        "inicio",         "fim",    "ultimo_passo", "proxima_publicacao", "ultima_publicacao",
        "falhando_desde", "quando", "desde",        "proxima_tentativa"};
    static const std::set<std::string> textosHumanos = {"text", "resumo", "nota"};
    static const std::regex brasileira(R"(\d{2}/\d{2}/\d{4})");
    if (j.is_object()) {
        for (const auto& [chave, valor] : j.items()) {
            const std::string aqui = caminho + "." + chave;
            if (camposData.contains(chave)) {
                ++datas;
                if (!valor.is_string() || !DataIso(valor.get<std::string>()))
                    erradas.push_back(aqui + ": " + valor.dump());
            } else if (valor.is_string()) {
                if (!textosHumanos.contains(chave) && std::regex_search(valor.get<std::string>(), brasileira))
                    erradas.push_back(aqui + ": " + valor.dump());
            } else {
                ProcurarDatasForaDeIso(valor, aqui, erradas, datas);
            }
        }
    } else if (j.is_array()) {
        for (size_t i = 0; i < j.size(); ++i)
            ProcurarDatasForaDeIso(j[i], caminho + "[" + std::to_string(i) + "]", erradas, datas);
    }
}

}  // namespace revorar::teste
