/*
 * Checks how the update settings are derived from two paths, the program's and the configuration
 * file's, mostly as plain string work for both Windows and Unix separators. Tables cover the path
 * and extension edge cases, and further tests follow the derived values into the updater's command
 * line. One test goes through the process-wide program path and must put it back.
 */
#include <gtest/gtest.h>

#include "platform/extensao.h"
#include "platform/iniciar_processo.h"
#include "platform/programa.h"
#include "update/un_script.h"

namespace revorar {
namespace {

TEST(AmbienteAtualizacao, PastaUpdateAoLadoDaPastaDoIni) {
    struct Caso {
        const char* ini;
        char separador;
        const char* esperado;  // "" = no update folder: the step is skipped
    };
    const Caso casos[] = {
        {R"(C:\Sistema\Config\Servidor.ini)", '\\', R"(C:\Sistema\Update)"},
        {R"(C:\Config\conexao.ini)", '\\', R"(C:\Update)"},
        {R"(D:\Dados ERP\Config\banco.ini)", '\\', R"(D:\Dados ERP\Update)"},
        {R"(\\servidor\erp\config\conexao.ini)", '\\', R"(\\servidor\erp\Update)"},
        {R"(C:\A\B\)", '\\', R"(C:\Update)"},  // a separator in the last position does not count
        {R"(C:\conexao.ini)", '\\', ""},
        {R"(C:\A\)", '\\', ""},
        {"conexao.ini", '\\', ""},
        {"", '\\', ""},
        {"/srv/erp/config/servidor.ini", '/', "/srv/erp/Update"},
        {"/config/servidor.ini", '/', "/Update"},
        {"/servidor.ini", '/', ""},
        {"/srv/erp/", '/', "/Update"},
        {"config/servidor.ini", '/', ""},
        {"/srv/erp/config/servidor.ini", '\\', ""},  // the other platform's separator is just a character
    };
    for (const auto& c : casos) EXPECT_EQ(PastaUpdateDoIni(c.ini, c.separador), c.esperado) << c.ini;
}

TEST(AmbienteAtualizacao, CincoValoresComAsFormasCodificadas) {
    const AmbienteAtualizacao w = CalcularAmbienteAtualizacao(R"(C:\Arquivos de Programas\ERP\RevorarOZO.exe)",
                                                              R"(D:\Dados ERP\Config\banco.ini)", '\\');
    EXPECT_EQ(w.NomeExecutavel, "RevorarOZO.exe");
    EXPECT_EQ(w.PastaExecutavel, R"(C:\Arquivos de Programas\ERP)");
    EXPECT_EQ(w.PastaUpdate, R"(D:\Dados ERP\Update)");
    EXPECT_EQ(w.PastaUpdateCodificada, "D:\\Dados\u00a7ERP\\Update");
    EXPECT_EQ(w.PastaExecutavelCodificada, "C:\\Arquivos\u00a7de\u00a7Programas\\ERP");
    EXPECT_EQ(DecodificarBrancos(w.PastaExecutavelCodificada), w.PastaExecutavel);

    // The example command line, with the update folder C:\Sistema\Update.
    const AmbienteAtualizacao x = CalcularAmbienteAtualizacao(R"(C:\Arquivos de Programas\ERP\RevorarOZO.exe)",
                                                              R"(C:\Sistema\Config\Servidor.ini)", '\\');
    // The updater's parameters are separated by blanks, so a folder survives as one token only in
    // its coded form. The order checked is @F1, update folder, program folder, program name.
    EXPECT_EQ(ParametrosAtualizador(x),
              "@F1 @MC:\\Sistema\\Update @EC:\\Arquivos\u00a7de\u00a7Programas\\ERP @ARevorarOZO.exe");

    const AmbienteAtualizacao p =
        CalcularAmbienteAtualizacao("/opt/velmora ERP/bin/velmoraRevorarOZO", "/srv/Dados ERP/Config/banco.ini", '/');
    EXPECT_EQ(p.NomeExecutavel, "velmoraRevorarOZO");
    EXPECT_EQ(p.PastaExecutavel, "/opt/velmora ERP/bin");
    EXPECT_EQ(p.PastaUpdate, "/srv/Dados ERP/Update");
    EXPECT_EQ(p.PastaUpdateCodificada, "/srv/Dados\u00a7ERP/Update");
    EXPECT_EQ(p.PastaExecutavelCodificada, "/opt/velmora\u00a7ERP/bin");
    // Only the folders are coded; a file name with blanks becomes several tokens.
    const AmbienteAtualizacao n = CalcularAmbienteAtualizacao("/opt/a b/Revorar OZO", "/srv/x y/c/i.ini", '/');
    EXPECT_EQ(SepararEmBrancos(ParametrosAtualizador(n)),
              (std::vector<std::string>{"@F1", "@M/srv/x\u00a7y/Update", "@E/opt/a\u00a7b", "@ARevorar", "OZO"}));
}

TEST(AmbienteAtualizacao, PrepararUsaOProgramaEmExecucao) {
    DefinirCaminhoPrograma("/opt/Revorar OZO/velmoraRevorarOZO");
    const AmbienteAtualizacao a = PrepararAmbienteAtualizacao("/srv/erp/config/servidor.ini");
    EXPECT_EQ(a.NomeExecutavel, "velmoraRevorarOZO");
    EXPECT_EQ(a.PastaExecutavelCodificada, "/opt/Revorar\u00a7OZO");
    EXPECT_EQ(a.PastaUpdate, "/srv/erp/Update");
    // A configuration file directly under the root yields no update folder, yet the program's own
    // values must still be filled in.
    const AmbienteAtualizacao raiz = PrepararAmbienteAtualizacao("/servidor.ini");
    EXPECT_EQ(raiz.PastaUpdate, "");
    EXPECT_EQ(raiz.PastaExecutavel, "/opt/Revorar OZO");
    // The path is global state; clearing it keeps this test from influencing later ones in the
    // same process.
    DefinirCaminhoPrograma("");
}

TEST(NomesDerivados, ExtensaoTrocadaOuAcrescentada) {
    struct Caso {
        const char* nome;
        const char* comIni;
        const char* semExtensao;
    };
    // Only the part after the last dot counts as the extension, so "a.b.exe" becomes "a.b.ini". A
    // name whose sole dot comes first has no extension, so ".perfil" gains ".ini" instead of being
    // replaced by it.
    const Caso casos[] = {
        {"velmoraRevorarOZO", "velmoraRevorarOZO.ini", "velmoraRevorarOZO"},
        {"velmoraEmpresa4.exe", "velmoraEmpresa4.ini", "velmoraEmpresa4"},
        {"Revorar OZO.bin", "Revorar OZO.ini", "Revorar OZO"},
        {"a.b.exe", "a.b.ini", "a.b"},
        {".perfil", ".perfil.ini", ".perfil"},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(TrocarExtensao(c.nome, ".ini"), c.comIni) << c.nome;
        EXPECT_EQ(SemExtensao(c.nome), c.semExtensao) << c.nome;
    }
    // Leading, trailing and repeated blanks must not produce empty tokens.
    EXPECT_EQ(SepararEmBrancos("  @F1  @Ma "), (std::vector<std::string>{"@F1", "@Ma"}));
}

}  // namespace
}  // namespace revorar
