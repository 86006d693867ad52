// Saving: the target is replaced whole or not at all, failures are errors
// with a clear text, and no temporary file is left behind.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "leitor_xlrd.h"
#include "pasta_temporaria.h"
#include "platform/erro.h"
#include "sheet/xls/pasta_continua.h"

namespace revorar::xls {
namespace {

namespace fs = std::filesystem;

// Directory order is unspecified, so comparing this result with a list is sound only while at most
// one entry is expected.
std::vector<std::string> Arquivos(const std::string& pasta) {
    std::vector<std::string> r;
    for (const auto& e : fs::directory_iterator(pasta)) r.push_back(e.path().filename().string());
    return r;
}

// Only Erro becomes text; an exception of another type escapes and fails the test. The fallback
// text matches no expected message, so a call that wrongly succeeds also fails.
std::string MensagemDe(const std::function<void()>& f) {
    try {
        f();
    } catch (const Erro& e) {
        return e.what();
    }
    return "(nenhum erro)";
}

TEST(XlsArquivo, SalvarSubstituiOAnteriorUmaVezSo) {
    teste::PastaTemporaria pasta;
    const std::string arq = pasta / "Produtos para Venda.xls";
    teste::EscreverArquivo(arq, "um arquivo antigo qualquer");
    PastaContinua p(arq);
    p.LinhaTitulo();
    p.Texto(1, "Código");
    EXPECT_EQ(teste::LerArquivo(arq), "um arquivo antigo qualquer");  // untouched until the save
    p.Salvar();
    const teste::PastaLida l = teste::LerComXlrd(arq);
    EXPECT_EQ(l.erro, "");
    EXPECT_EQ(l.Em(1, 1).texto, "Código");
    EXPECT_EQ(Arquivos(pasta.Caminho()), std::vector<std::string>{"Produtos para Venda.xls"});
    // A successful save ends the writer's use: both a second save and a new cell must throw.
    EXPECT_NE(MensagemDe([&] { p.Salvar(); }).find("já foi salva"), std::string::npos);
    EXPECT_NE(MensagemDe([&] { p.Texto(1, "x"); }).find("já foi salva"), std::string::npos);
}

TEST(XlsArquivo, PastaInexistenteEhErroSemCriarNada) {
    teste::PastaTemporaria pasta;
    // The constructor runs inside the lambda too, so the error may come from any of these steps.
    const std::string m = MensagemDe([&] {
        PastaContinua p(pasta / "Excel/Relatorio.xls");
        p.LinhaDados();
        p.Double(1, 1);
        p.Salvar();
    });
    // The / binds tighter than +, so the path is joined before the message is put together.
    EXPECT_EQ(m, "Não foi possível gravar a pasta de trabalho \"" + pasta / "Excel/Relatorio.xls" +
                     "\": a pasta não existe.");
    EXPECT_TRUE(Arquivos(pasta.Caminho()).empty());
}

// A full disk, played by a limit on file size: the save fails with an
// error, the previous workbook stays as it was and no temporary is left.
TEST(XlsArquivo, DiscoCheioMantemOAnteriorENaoDeixaTemporario) {
    teste::PastaTemporaria pasta;
    const std::string arq = pasta / "vendas.xls";
    {
        PastaContinua p(arq);
        p.LinhaDados();
        p.Texto(1, "primeira versão");
        p.Salvar();
    }
    const std::string antes = teste::LerArquivo(arq);
    PastaContinua p(arq);
    // Even at 4 bytes a value, 20,000 rows take 80,000 bytes, past the 65,536 allowed below.
    for (int l = 1; l <= 20000; ++l) {
        p.LinhaDados();
        p.Double(1, l / 7.0);
    }

    struct rlimit original;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &original), 0);
    // By default SIGXFSZ kills the process; ignored, the write fails with EFBIG instead.
    const auto sinal = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit pequeno = original;
    // Only the soft limit drops, as an unprivileged process could not raise the hard one again.
    pequeno.rlim_cur = 64 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &pequeno), 0);
    const std::string m = MensagemDe([&] { p.Salvar(); });
    // The limit holds for the whole process, so it is lifted before the checks and later tests
    // write anything.
    setrlimit(RLIMIT_FSIZE, &original);
    std::signal(SIGXFSZ, sinal);

    EXPECT_EQ(m, "Não foi possível gravar a pasta de trabalho \"" + arq + "\": o arquivo passou do tamanho permitido.");
    EXPECT_EQ(Arquivos(pasta.Caminho()), std::vector<std::string>{"vendas.xls"});
    EXPECT_EQ(teste::LerArquivo(arq), antes);
}

}  // namespace
}  // namespace revorar::xls
