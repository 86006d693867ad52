// Writes the table of settings into docs/settings.md, between its two
// marker lines (app/texto_ajustes.h), and leaves the rest of the page as it
// is. Run by the build target doc_ajustes after a change to the table.
//   gerar_doc_ajustes docs/settings.md
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "app/texto_ajustes.h"

int main(int argc, char** argv) {
    using namespace revorar;
    if (argc != 2) {
        std::fprintf(stderr, "usage: gerar_doc_ajustes docs/settings.md\n");
        return 2;
    }
    std::stringstream lido;
    lido << std::ifstream(argv[1]).rdbuf();
    const std::string pagina = lido.str();
    const size_t inicio = pagina.find(kInicioTabelaDoc);
    const size_t fim = pagina.find(kFimTabelaDoc);
    if (inicio == std::string::npos || fim == std::string::npos || fim < inicio) {
        std::fprintf(stderr, "gerar_doc_ajustes: %s lacks the table's marker lines\n", argv[1]);
        return 1;
    }
    const size_t corpo = inicio + std::string(kInicioTabelaDoc).size();
    const std::string nova = pagina.substr(0, corpo) + TabelaMarkdownAjustes() + pagina.substr(fim);
    if (nova != pagina) std::ofstream(argv[1], std::ios::binary | std::ios::trunc) << nova;
    return 0;
}
