/*
 * Writes small ini files into a temporary folder and reads them back through ArquivoIni, to pin
 * down what a lookup ignores, keeps and converts.
 */
#include "db/ini.h"

#include <gtest/gtest.h>

#include "pasta_temporaria.h"

namespace revorar {
namespace {

using teste::EscreverArquivo;
using teste::PastaTemporaria;

TEST(ArquivoIni, SecoesEChavesSemCaixaEFinsDeLinha) {
    PastaTemporaria pasta;
    EscreverArquivo(pasta / "a.ini",
                    "; comentário\r\n[Database]\r\nServidor=dbhost \r\nPATH=C:\\Dados\\\r\nName=EMPRESA.FDB\r\n"
                    "[OUTRA]\nname=x\n");
    ArquivoIni ini(pasta / "a.ini");
    // Section and key match in any case, and the \r of a Windows line end is not part of the
    // value.
    EXPECT_EQ(ini.Ler("database", "servidor"), "dbhost ");  // trailing blank kept
    EXPECT_EQ(ini.Ler("DATABASE", "path"), "C:\\Dados\\");
    EXPECT_EQ(ini.Ler("Database", "name"), "EMPRESA.FDB");
    EXPECT_EQ(ini.Ler("outra", "name"), "x");
    // A missing key or section reads as empty text and does not throw.
    EXPECT_EQ(ini.Ler("Database", "nada"), "");
    EXPECT_EQ(ini.Ler("nada", "name"), "");
}

TEST(ArquivoIni, TextoWin1252ViraUtf8EArquivoAusenteLeVazio) {
    PastaTemporaria pasta;
    // The bytes E7 and E3 are ç and ã in WIN1252 and not valid UTF-8 here, so they must be
    // converted.
    EscreverArquivo(pasta / "w.ini", "[IniServidor]\nnomearquivo=C:\\Configura\xE7\xE3o\\s.ini\n");
    EXPECT_EQ(ArquivoIni(pasta / "w.ini").Ler("IniServidor", "nomearquivo"), "C:\\Configuração\\s.ini");
    EXPECT_EQ(ArquivoIni(pasta / "nao-existe.ini").Ler("IniServidor", "nomearquivo"), "");
}

}  // namespace
}  // namespace revorar
