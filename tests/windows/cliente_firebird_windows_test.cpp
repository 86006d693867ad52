// Firebird's client loaded at run time: a workstation without a usable
// fbclient.dll gets the connection message with the reason, and the
// program still starts far enough to say it.
#include <gtest/gtest.h>

#include <filesystem>

#include "db/caminho_banco.h"
#include "db/cliente_firebird.h"
#include "db/erro_banco.h"
#include "pasta_temporaria.h"
#include "platform/arquivos.h"
#include "platform/mensagens.h"
#include "platform/programa.h"

namespace revorar {
namespace {

// Puts the client loader in front of a folder without the library, one with a library that lacks
// fb_get_master_interface and one with a text file under the library's name, and compares the
// whole reason. Motivo turns the ErroBanco into a string, so a load that succeeds gives "carregou"
// and fails the comparison. The second test goes one level up, through ConectarBanco, where the
// reason arrives inside an ErroInicio with a title and an icon. It sets the program path, which is
// state of the whole process, and clears it at the end.
std::string Motivo(const std::string& pasta) {
    try {
        CarregarClienteFirebird(pasta);
    } catch (const ErroBanco& e) {
        return e.what();
    }
    return "carregou";
}

TEST(ClienteFirebird, AusenteAntigoOuNaoDe64BitsEDitoComOMotivo) {
    teste::PastaTemporaria sem, antigo, texto;
    std::filesystem::copy_file(FBCLIENT_ANTIGO, CaminhoNativo(antigo / "fbclient.dll"));
    teste::EscreverArquivo(texto / "fbclient.dll", "não é uma DLL");
    const std::string precisa = "é preciso o cliente do Firebird 3 ou posterior, de 64 bits (fbclient.dll)";
    // This case needs a system whose own search path has no fbclient.dll, since the message says
    // both places were tried.
    EXPECT_EQ(Motivo(sem.Caminho()), "o cliente do Firebird (fbclient.dll) não foi encontrado na pasta do programa (" +
                                         sem.Caminho() + ") nem no caminho de busca do sistema; " + precisa);
    EXPECT_EQ(Motivo(antigo.Caminho()), antigo.Caminho() +
                                            "\\fbclient.dll é de uma versão do Firebird anterior à 3 (não tem "
                                            "fb_get_master_interface); " +
                                            precisa);
    EXPECT_EQ(Motivo(texto.Caminho()), texto.Caminho() +
                                           "\\fbclient.dll não é uma biblioteca do Windows de 64 bits (um cliente "
                                           "de 32 bits?); " +
                                           precisa);
}

TEST(ClienteFirebird, SemClienteAConexaoDaAMensagemDoSistema) {
    teste::PastaTemporaria programa;
    // The executable itself is not made; the path only has to name a folder that holds no client.
    DefinirCaminhoPrograma(programa.Caminho() + "\\velmoraRevorarOZO.exe");
    BancoDados banco;
    try {
        ConectarBanco("C:\\Dados\\EMPRESA.FDB", banco, Credenciais{"sysdba", ""}, nullptr, 0);
        FAIL() << "conectou sem cliente";
    } catch (const ErroInicio& e) {
        EXPECT_EQ(e.titulo, "Aviso do Sistema");
        EXPECT_EQ(e.icone, Icone::Erro);
        EXPECT_TRUE(
            e.texto.starts_with("O Sistema não conseguiu conectar com a base de dados.\rErroBanco: o cliente "
                                "do Firebird (fbclient.dll) não foi encontrado"))
            << e.texto;
    }
    // A failed connection must leave no database object behind.
    EXPECT_FALSE(banco.IBD_BancoDados);
    DefinirCaminhoPrograma("");
}

}  // namespace
}  // namespace revorar
