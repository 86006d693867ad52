/*
 * Turns the rows of TabelaAjustes() into the wrapped help text and a Markdown table. For the help,
 * Linhas lays out one setting and Quebrar wraps its description. A heading is written whenever the
 * section changes from one row to the next, so a section's rows must be adjacent to share one.
 */
#include "app/texto_ajustes.h"

#include <string_view>
#include <vector>

#include "platform/ajustes.h"
#include "platform/texto.h"

namespace revorar {
namespace {

constexpr size_t kColunaTexto = 27;  // two blanks, the name, blanks
constexpr size_t kLargura = 79;

// Words of `texto` in lines of at most `largura` characters (the first at most `primeira`).
std::vector<std::string> Quebrar(std::string_view texto, size_t primeira, size_t largura) {
    // Starting with one empty line means an empty text still yields a line, so Linhas ends the
    // setting's name with a newline.
    std::vector<std::string> linhas(1);
    size_t limite = primeira;
    size_t inicio = 0;
    while (inicio < texto.size()) {
        size_t fim = texto.find(' ', inicio);
        if (fim == std::string_view::npos) fim = texto.size();
        const std::string_view palavra = texto.substr(inicio, fim - inicio);
        std::string& atual = linhas.back();
        // The 1 is the joining blank. An empty line takes its word whatever the length, so an
        // overlong word is kept whole and exceeds the limit.
        if (!atual.empty() && ContarCaracteres(atual) + 1 + ContarCaracteres(palavra) > limite) {
            linhas.emplace_back(palavra);
            limite = largura;
        } else {
            if (!atual.empty()) atual += ' ';
            atual += palavra;
        }
        inicio = fim + 1;
    }
    return linhas;
}

std::string Linhas(const DefinicaoAjuste& d) {
    std::string texto(d.ajuda);
    if (!d.padrao.empty()) texto += " (padrão: " + std::string(d.padrao) + ")";
    std::string r = "  " + std::string(d.nome);
    const size_t ocupado = 2 + d.nome.size();
    // A 10-byte name occupies 12 columns and gets 15 blanks, leaving 52 for text; a 30-byte name
    // passes the column, gets two blanks and leaves 45 on its first line.
    r += ocupado + 2 <= kColunaTexto ? std::string(kColunaTexto - ocupado, ' ') : "  ";
    const size_t primeira = kLargura - std::max(kColunaTexto, ocupado + 2);
    bool inicio = true;
    for (const std::string& l : Quebrar(texto, primeira, kLargura - kColunaTexto)) {
        if (!inicio) r += std::string(kColunaTexto, ' ');
        r += l + "\n";
        inicio = false;
    }
    return r;
}

}  // namespace

std::string TextoAjudaAjustes() {
    std::string r;
    std::string_view secao;
    for (const DefinicaoAjuste& d : TabelaAjustes()) {
        if (d.secao != secao) {
            if (!r.empty()) r += "\n";
            r += std::string(d.secao) + ":\n";
            secao = d.secao;
        }
        r += Linhas(d);
    }
    return r;
}

std::string TabelaMarkdownAjustes() {
    std::string r = "| Variable | Meaning | Default |\n|---|---|---|\n";
    for (const DefinicaoAjuste& d : TabelaAjustes())
        r += "| `" + std::string(d.nome) + "` | " + std::string(d.doc) + " | " + std::string(d.padraoDoc) + " |\n";
    return r;
}

}  // namespace revorar
