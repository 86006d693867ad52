/*
 * Runs a Python script on a workbook and turns its tab-separated output into a PastaLida. The
 * first field of each line names the record, which decides how the others are read, and unknown
 * records are ignored. If the script fails, only erro is filled.
 */
#include "leitor_xlrd.h"

#include <sstream>
#include <stdexcept>
#include <vector>

#include "processo.h"

namespace revorar::teste {
namespace {

std::vector<std::string> Campos(const std::string& linha) {
    // Starts with one empty field, so even a blank line has an f[0] to look at.
    std::vector<std::string> r(1);
    for (size_t i = 0; i < linha.size(); ++i) {
        const char c = linha[i];
        if (c == '\t') r.emplace_back();
        else if (c == '\\' && i + 1 < linha.size()) {
            const char e = linha[++i];
            // Undoes the escapes that keep tabs and line feeds inside a field: \t and \n become
            // the real characters, and any other escaped character stands for itself, so a doubled
            // backslash gives one.
            r.back().push_back(e == 't' ? '\t' : e == 'n' ? '\n' : e);
        } else r.back().push_back(c);
    }
    return r;
}

}  // namespace

const CelulaLida& PastaLida::Em(int linha, int coluna) const {
    // Static because a reference to it is returned. Its type "ausente" tells a cell with no record
    // from one recorded as "vazia".
    static const CelulaLida kVazia{"ausente", "", 0, "", false};
    auto it = celulas.find({linha, coluna});
    return it == celulas.end() ? kVazia : it->second;
}

PastaLida LerComXlrd(const std::string& caminho) {
    const Saida s = Rodar(std::string(REVORAR_PYTHON) + " '" + REVORAR_LER_XLS + "' '" + caminho + "'");
    PastaLida p;
    if (s.status != 0) {
        p.erro = s.texto.empty() ? "xlrd falhou" : s.texto;
        return p;
    }
    std::istringstream in(s.texto);
    for (std::string linha; std::getline(in, linha);) {
        const std::vector<std::string> f = Campos(linha);
        if (f[0] == "planilha") p.planilha = f.at(1);
        else if (f[0] == "dimensao") {
            p.linhas = std::stoi(f.at(1));
            p.colunas = std::stoi(f.at(2));
        } else if (f[0] == "largura") p.larguras[std::stoi(f.at(1))] = std::stoi(f.at(2));
        else if (f[0] == "celula") {
            CelulaLida c;
            c.tipo = f.at(3);
            // Types other than texto and vazia must carry a number here, or stod throws.
            if (c.tipo == "texto") c.texto = f.at(4);
            else if (c.tipo != "vazia") c.numero = std::stod(f.at(4));
            c.formato = f.at(5);
            c.negrito = f.at(6) == "1";
            p.celulas[{std::stoi(f.at(1)), std::stoi(f.at(2))}] = c;
        } else if (f[0] == "formula") {
            p.formulas[{std::stoi(f.at(1)), std::stoi(f.at(2))}] = f.at(3);
        }
    }
    return p;
}

}  // namespace revorar::teste
