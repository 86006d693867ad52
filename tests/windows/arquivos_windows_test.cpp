// The file and system services the update step, the history and the
// alerts take from platform/, in their Windows forms: a file's identity, a
// new file renamed while open, a copy that keeps its date and never
// replaces, settings read as UTF-8, the zone's offset, the machine.
#include <gtest/gtest.h>

#include "pasta_temporaria.h"
#include "platform/ajustes.h"
#include "platform/arquivos.h"
#include "platform/data_local.h"
#include "platform/descritor.h"
#include "platform/maquina.h"
#include "platform/programa.h"
#include "platform/sistema_windows.h"

namespace revorar {
namespace {

TEST(ArquivosWindows, IdentidadeSegueOArquivoENaoONome) {
    teste::PastaTemporaria pasta;
    const std::string a = pasta / "histórico.sqlite3", b = pasta / "afastado";
    EXPECT_EQ(IdentidadeArquivo(a), (std::pair<uint64_t, uint64_t>{0, 0}));
    EXPECT_FALSE(HaAlgoEm(a));
    teste::EscreverArquivo(a, "um");
    const auto primeiro = IdentidadeArquivo(a);
    EXPECT_NE(primeiro.second, 0u);
    EXPECT_TRUE(HaAlgoEm(a));
    {
        // Another program holding it open does not hide it.
        const win::Handle aberto(::CreateFileW(win::Largo(a).c_str(), GENERIC_READ | GENERIC_WRITE,
                                               FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(aberto);
        EXPECT_EQ(IdentidadeArquivo(a), primeiro);
    }
    ASSERT_EQ(Renomear(a, b), 0);
    EXPECT_EQ(IdentidadeArquivo(b), primeiro);  // renamed: the same file
    teste::EscreverArquivo(a, "outro");
    EXPECT_NE(IdentidadeArquivo(a), primeiro);  // another one in its place
    EXPECT_TRUE(HaAlgoEm(pasta.Caminho()));
}

TEST(ArquivosWindows, ArquivoNovoRenomeadoAbertoEConferido) {
    teste::PastaTemporaria pasta;
    const std::string prefixo = ".~velmoraAtualizador.exe.";
    std::string caminho;
    Descritor fd(CriarArquivoNovo(pasta.Caminho(), prefixo, caminho));
    ASSERT_TRUE(fd) << errno;
    const std::string nome = NomeDe(caminho);
    ASSERT_EQ(nome.size(), prefixo.size() + 6) << nome;
    EXPECT_TRUE(nome.starts_with(prefixo));
    for (const char c : nome.substr(prefixo.size())) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c))) << nome;
    std::string outro;
    const Descritor segundo(CriarArquivoNovo(pasta.Caminho(), prefixo, outro));
    EXPECT_NE(outro, caminho);
    ASSERT_EQ(GravarTudo(fd.get(), "MZ", 2), 0);
    EXPECT_EQ(TornarExecutavel(fd.get()), 0);
    // Renamed over the updater's name while still open, as POSIX allows:
    // the name then leads to the open file.
    const std::string alvo = pasta / "velmoraAtualizador.exe";
    teste::EscreverArquivo(alvo, "antigo");
    const auto aberto = IdentidadeAberto(fd.get());
    EXPECT_EQ(aberto, IdentidadeArquivo(caminho, false));
    EXPECT_NE(aberto, IdentidadeArquivo(outro));
    ASSERT_EQ(Renomear(caminho, alvo), 0) << errno;
    EXPECT_EQ(IdentidadeArquivo(alvo, false), aberto);
    ASSERT_EQ(fd.Fechar(), 0);
    EXPECT_EQ(teste::LerArquivo(alvo), "MZ");
    std::string semPasta;
    EXPECT_EQ(CriarArquivoNovo(pasta / "nao-existe", prefixo, semPasta), -1);
    EXPECT_EQ(errno, ENOENT);
}

TEST(ArquivosWindows, CopiaComADataSemSubstituirNemDeixarTemporario) {
    teste::PastaTemporaria mestre, update;
    const std::string origem = mestre / "velmoraEmpresa.exe", alvo = update / "velmoraEmpresa.exe";
    teste::EscreverArquivo(origem, std::string(100000, 'x'));
    const DataHora data = CarimboArquivo(origem);
    ASSERT_TRUE(CopiarSemSubstituir(origem, alvo));
    EXPECT_EQ(teste::LerArquivo(alvo), std::string(100000, 'x'));
    EXPECT_EQ(CarimboArquivo(alvo), data);
    teste::EscreverArquivo(origem, "nova");
    EXPECT_FALSE(CopiarSemSubstituir(origem, alvo));  // something is there: left alone
    EXPECT_EQ(teste::LerArquivo(alvo).size(), 100000u);
    EXPECT_FALSE(CopiarSemSubstituir(mestre.Caminho(), update / "pasta"));  // not a file
    EXPECT_FALSE(CopiarSemSubstituir(mestre / "nao-existe.exe", update / "nao-existe.exe"));
    EXPECT_EQ(ListarPasta(update.Caminho()), std::vector<std::string>{"velmoraEmpresa.exe"});
}

TEST(AjustesWindows, LidosDoAmbienteEmUtf8EVaziosContam) {
    ::SetEnvironmentVariableW(L"REVORAR_FTP_CA", L"C:\\Certificação\\autoridade ção.pem");
    ::SetEnvironmentVariableW(L"ISC_PASSWORD", L"");
    const Ajustes a = Ajustes::DoAmbiente();
    EXPECT_EQ(a.Valor("REVORAR_FTP_CA"), "C:\\Certificação\\autoridade ção.pem");
    EXPECT_EQ(a.Valor("ISC_PASSWORD"), "");  // set, though empty
    EXPECT_EQ(a.Valor("ISC_USER"), std::nullopt);
}

// CMakeLists.txt runs these tests in Berlin's zone: UTC+1, and +2 in summer.
TEST(DataLocalWindows, FusoDaZonaDoSistemaComHorarioDeVerao) {
    EXPECT_EQ(MinutosAFrenteDeUtc(DataHora::De(2027, 1, 15, 10, 30)), 60);
    EXPECT_EQ(MinutosAFrenteDeUtc(DataHora::De(2027, 7, 1, 10, 30)), 120);
}

TEST(MaquinaWindows, NomeEEnderecosDeLoopback) {
    EXPECT_FALSE(NomeDaMaquina().empty());
    for (const char* sim : {"127.0.0.1", "127.200.3.4", "[::1]"}) EXPECT_TRUE(EnderecoDeLoopback(sim)) << sim;
    for (const char* nao : {"128.0.0.1", "127.exemplo.com", "::1", "[::2]", "localhost", ""})
        EXPECT_FALSE(EnderecoDeLoopback(nao)) << nao;
}

}  // namespace
}  // namespace revorar
