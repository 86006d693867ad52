// velmoraRevorarOZO.exe itself under Wine: its command line says what the
// Linux program says, and the monitor without a Firebird client ends its
// start-up with the connection message, in the log, and status 1.
#include <gtest/gtest.h>

#include <filesystem>

#include "pasta_temporaria.h"
#include "platform/arquivos.h"
#include "platform/programa.h"
#include "platform/sistema_windows.h"
#include "processo_windows.h"

namespace revorar {
namespace {

namespace fs = std::filesystem;

// The program's date as the Linux reference was given it (scripts/test-windows).
constexpr SYSTEMTIME kDataPrograma{2026, 3, 4, 5, 14, 7, 10, 0};

// A copy of the program in a folder of its own, dated kDataPrograma.
std::string CopiarPrograma(const teste::PastaTemporaria& pasta, const std::string& subpasta = "") {
    const std::string destino = pasta.Caminho() + subpasta + "\\velmoraRevorarOZO.exe";
    fs::create_directories(CaminhoNativo(PastaDe(destino)));
    fs::copy_file(CaminhoNativo(teste::CaminhoWindows(REVORAR_PROGRAMA)), CaminhoNativo(destino));
    SYSTEMTIME utc{};
    FILETIME quando{};
    if (!::TzSpecificLocalTimeToSystemTime(nullptr, &kDataPrograma, &utc) || !::SystemTimeToFileTime(&utc, &quando))
        throw std::runtime_error("data do programa");
    const win::Handle h(
        ::CreateFileW(win::Largo(destino).c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!h || !::SetFileTime(h.get(), nullptr, nullptr, &quando)) throw std::runtime_error("data do programa");
    return destino;
}

// What the Linux build printed, in the folder scripts/test-windows names.
std::string Referencia(const char* nome) {
    return teste::LerArquivo(teste::CaminhoWindows(win::Variavel(L"REVORAR_REFERENCIAS_LINUX")) + "\\" + nome);
}

TEST(ProgramaWindows, VersaoEAjudaComoNoLinux) {
    if (win::Variavel(L"REVORAR_REFERENCIAS_LINUX").empty()) GTEST_SKIP() << "no Linux program to compare with";
    teste::PastaTemporaria pasta;
    const std::string programa = CopiarPrograma(pasta);
    for (const char* opcao : {"--versao", "--ajuda", "--help", "--version"}) {
        SCOPED_TRACE(opcao);
        // In the Brazilian locale the reference was made in, which Wine takes
        // from LANG (scripts/test-windows runs every Windows program in it).
        teste::ProcessoWindows p({programa, opcao});
        ASSERT_EQ(p.Aguardar(60), 0) << p.Saida();
        const std::string arquivo = std::string(opcao).find("vers") != std::string::npos ? "versao.txt" : "ajuda.txt";
        EXPECT_EQ(teste::SemCr(p.Saida()), Referencia(arquivo.c_str()));
    }
    teste::ProcessoWindows errado({programa, "--versao", "--estado"});
    EXPECT_EQ(errado.Aguardar(60), 2);
    EXPECT_EQ(teste::SemCr(errado.Saida()), Referencia("argumento_a_mais.txt"));
}

TEST(ProgramaWindows, SemClienteFirebirdOInicioTerminaComAMensagemDaConexao) {
    teste::PastaTemporaria pasta;
    const std::string programa = CopiarPrograma(pasta, "\\Sistema");
    const std::string ini = pasta.Caminho() + "\\Config\\Servidor.ini";
    teste::EscreverArquivo(ini, "[Database]\r\nServidor=\r\npath=C:\\Dados\\\r\nname=EMPRESA.FDB\r\n");
    teste::EscreverArquivo(pasta.Caminho() + "\\Sistema\\velmoraempresa.ini",
                           "[IniServidor]\r\nnomearquivo=" + ini + "\r\n");
    const std::string estado = pasta.Caminho() + "\\estado", execucao = pasta.Caminho() + "\\execucao";
    fs::create_directories(CaminhoNativo(execucao));
    teste::ProcessoWindows p({programa, "--servico"}, {"XDG_STATE_HOME=" + estado, "XDG_RUNTIME_DIR=" + execucao});
    ASSERT_EQ(p.Aguardar(60), 1) << p.Saida();
    const std::string registro = teste::LerArquivo(estado + "\\velmora\\velmoraRevorarOZO.log");
    for (const char* trecho : {"Aviso do Sistema: O Sistema não conseguiu conectar com a base de dados.",
                               "ErroBanco: o cliente do Firebird "
                               "(fbclient.dll) não foi "
                               "encontrado na pasta do programa",
                               "é preciso o cliente do Firebird 3 ou posterior, de 64 bits (fbclient.dll)"}) {
        EXPECT_NE(registro.find(trecho), std::string::npos) << trecho << "\n" << registro;
        EXPECT_NE(p.Saida().find(trecho), std::string::npos) << trecho;  // and on standard error
    }
    EXPECT_EQ(registro.find("Monitoramento iniciado"), std::string::npos) << registro;
    EXPECT_FALSE(PastaExiste(pasta.Caminho() + "\\Update"));  // the update step never ran
}

// The program's folder as scripts/test-windows makes it for the ERP's
// (README, "Windows"): the program starts from there with no other folder
// on the search path, as on a workstation without MinGW or Qt, and without
// one of its DLLs it does not start at all.
TEST(ProgramaWindows, PastaDoProgramaBastaSemOutrasDlls) {
    const std::string distribuicao = teste::CaminhoWindows(win::Variavel(L"REVORAR_DISTRIBUICAO_WINDOWS"));
    if (distribuicao.empty()) GTEST_SKIP() << "no program folder (scripts/test-windows makes it)";
    teste::PastaTemporaria pasta;
    const std::string sistema = pasta.Caminho() + "\\Sistema";
    fs::copy(CaminhoNativo(distribuicao), CaminhoNativo(sistema), fs::copy_options::recursive);
    EXPECT_TRUE(ArquivoExiste(sistema + "\\platforms\\qwindows.dll"));
    const std::string ini = pasta.Caminho() + "\\Config\\Servidor.ini";
    teste::EscreverArquivo(ini, "[Database]\r\nServidor=\r\npath=C:\\Dados\\\r\nname=EMPRESA.FDB\r\n");
    teste::EscreverArquivo(sistema + "\\velmoraempresa.ini", "[IniServidor]\r\nnomearquivo=" + ini + "\r\n");
    const std::string estado = pasta.Caminho() + "\\estado", execucao = pasta.Caminho() + "\\execucao";
    fs::create_directories(CaminhoNativo(execucao));
    const std::vector<std::string> soSistema = {"PATH=C:\\windows\\system32;C:\\windows",
                                                "WINEPATH=", "XDG_STATE_HOME=" + estado, "XDG_RUNTIME_DIR=" + execucao};
    const std::string programa = sistema + "\\velmoraRevorarOZO.exe";

    teste::ProcessoWindows versao({programa, "--versao"}, soSistema);
    EXPECT_EQ(versao.Aguardar(60), 0) << versao.Saida();
    EXPECT_TRUE(versao.Saida().starts_with("velmoraRevorarOZO versão ")) << versao.Saida();
    // The monitor itself: Qt, SQLite (the history), curl and OpenSSL loaded, up to the connection.
    teste::ProcessoWindows servico({programa, "--servico"}, soSistema);
    EXPECT_EQ(servico.Aguardar(60), 1) << servico.Saida();
    EXPECT_NE(servico.Saida().find("O Sistema não conseguiu conectar com a base de dados."), std::string::npos)
        << servico.Saida();

    fs::remove(CaminhoNativo(sistema + "\\libsqlite3-0.dll"));
    teste::ProcessoWindows semDll({programa, "--versao"}, soSistema);
    EXPECT_EQ(semDll.Aguardar(60), static_cast<int>(0xC0000135)) << semDll.Saida();  // STATUS_DLL_NOT_FOUND
}

}  // namespace
}  // namespace revorar
