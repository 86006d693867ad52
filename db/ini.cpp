/*
 * Loads the whole file once, at construction, into a flat list of section, key and value in file
 * order; lookups scan that list. Entries before the first section header are kept under an empty
 * section name.
 */
#include "db/ini.h"

#include <fstream>
#include <sstream>

#include "platform/arquivos.h"
#include "platform/texto.h"

namespace revorar {

ArquivoIni::ArquivoIni(const std::string& caminho) {
    std::ifstream f(CaminhoNativo(caminho), std::ios::binary);
    if (!f) return;
    lido_ = true;
    std::stringstream buf;
    buf << f.rdbuf();
    std::string texto = ComoUtf8(buf.str());
    if (texto.starts_with("\xEF\xBB\xBF")) texto.erase(0, 3);
    std::string secao;
    std::istringstream linhas(texto);
    for (std::string linha; std::getline(linhas, linha);) {
        if (!linha.empty() && linha.back() == '\r') linha.pop_back();
        const std::string aparada = Aparar(linha);
        if (aparada.empty() || aparada[0] == ';') continue;
        if (aparada.front() == '[') {
            const auto fim = aparada.find(']');
            // In "[ Banco ] x" the ']' is at 8, so 7 characters are taken from position 1 and
            // trimmed to "Banco".
            secao = Aparar(aparada.substr(1, fim == std::string::npos ? std::string::npos : fim - 1));
            continue;
        }
        // Split on the untrimmed line, so the value keeps its blanks; "a=b=c" gives key "a" and
        // value "b=c".
        const auto igual = linha.find('=');
        if (igual == std::string::npos) continue;
        entradas_.push_back({secao, Aparar(linha.substr(0, igual)), linha.substr(igual + 1)});
    }
}

std::string ArquivoIni::Ler(const std::string& secao, const std::string& chave) const {
    for (const Entrada& e : entradas_)  // the first one counts, as on Windows
        if (IguaisSemCaixa(e.secao, secao) && IguaisSemCaixa(e.chave, chave)) return e.valor;
    return {};
}

}  // namespace revorar
