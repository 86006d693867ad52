// The table of settings as people read it: docs/settings.md holds the very
// table the code has, and --ajuda lists every setting within 79 columns.
#include "app/texto_ajustes.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/ajustes.h"
#include "platform/texto.h"

namespace revorar {
namespace {

TEST(TextoAjustes, DocumentacaoTemATabelaDoCodigo) {
    std::stringstream lido;
    lido << std::ifstream(REVORAR_FONTE "/docs/settings.md").rdbuf();
    const std::string pagina = lido.str();
    const size_t inicio = pagina.find(kInicioTabelaDoc);
    const size_t fim = pagina.find(kFimTabelaDoc);
    // ASSERT, because the arithmetic below means nothing if a marker is missing.
    ASSERT_NE(inicio, std::string::npos);
    ASSERT_NE(fim, std::string::npos);
    // The comparison starts right after the opening marker and stops before the closing one, so
    // the markers aren't part of the table.
    const size_t corpo = inicio + std::string(kInicioTabelaDoc).size();
    EXPECT_EQ(pagina.substr(corpo, fim - corpo), TabelaMarkdownAjustes())
        << "docs/settings.md is behind the table: cmake --build build --target doc_ajustes";
}

TEST(TextoAjustes, AjudaListaCadaAjusteEmLinhasCurtas) {
    const std::string ajuda = TextoAjudaAjustes();
    for (const DefinicaoAjuste& d : TabelaAjustes()) {
        // The line break before and the space after keep a name from matching inside a longer one.
        const std::string linha = "\n  " + std::string(d.nome) + " ";
        EXPECT_NE(ajuda.find(linha), std::string::npos) << d.nome;
        EXPECT_NE(ajuda.find(std::string(d.secao) + ":\n"), std::string::npos) << d.secao;
    }
    std::istringstream linhas(ajuda);
    // Characters are counted, not bytes: "usuário" takes 7 columns but 8 bytes in UTF-8.
    for (std::string l; std::getline(linhas, l);) EXPECT_LE(ContarCaracteres(l), 79u) << l;
    // One whole line fixes the column where descriptions start and the form of the default.
    EXPECT_NE(ajuda.find("  ISC_USER                 usuário do banco de dados (padrão: sysdba)\n"), std::string::npos);
}

}  // namespace
}  // namespace revorar
