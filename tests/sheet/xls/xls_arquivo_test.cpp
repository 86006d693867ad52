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
#include "sheet/xls/pasta_trabalho.h"

namespace revorar::xls {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> Arquivos(const std::string& pasta) {
    std::vector<std::string> r;
    for (const auto& e : fs::directory_iterator(pasta)) r.push_back(e.path().filename().string());
    return r;
}

std::string MensagemDe(const std::function<void()>& f) {
    try {
        f();
    } catch (const Erro& e) {
        return e.what();
    }
    return "(nenhum erro)";
}

TEST(XlsArquivo, SalvarComoSubstituiOAnteriorESalvarGravaDeNovo) {
    teste::PastaTemporaria pasta;
    const std::string arq = pasta / "Produtos para Venda.xls";
    teste::EscreverArquivo(arq, "um arquivo antigo qualquer");
    PastaTrabalho p;
    p.SalvarComo(arq);  // the empty workbook, saved at once
    EXPECT_EQ(teste::LerComXlrd(arq).linhas, 0);
    p.Texto(1, 1, "Código");
    p.Salvar();
    const teste::PastaLida l = teste::LerComXlrd(arq);
    EXPECT_EQ(l.erro, "");
    EXPECT_EQ(l.Em(1, 1).texto, "Código");
    EXPECT_EQ(Arquivos(pasta.Caminho()), std::vector<std::string>{"Produtos para Venda.xls"});
    p.Fechar();
    EXPECT_NE(MensagemDe([&] { p.Salvar(); }).find("fechada"), std::string::npos);
    EXPECT_NE(MensagemDe([&] { p.Texto(1, 1, "x"); }).find("fechada"), std::string::npos);
}

TEST(XlsArquivo, PastaInexistenteEhErroSemCriarNada) {
    teste::PastaTemporaria pasta;
    PastaTrabalho p;
    p.Texto(1, 1, "x");
    const std::string m = MensagemDe([&] { p.SalvarComo(pasta / "Excel/Relatorio.xls"); });
    EXPECT_EQ(m, "Não foi possível gravar a pasta de trabalho \"" + pasta / "Excel/Relatorio.xls" +
                     "\": a pasta não existe.");
    EXPECT_TRUE(Arquivos(pasta.Caminho()).empty());
}

// A full disk, played by a limit on file size: the save fails with an
// error, the previous workbook stays as it was and no temporary is left.
TEST(XlsArquivo, DiscoCheioMantemOAnteriorENaoDeixaTemporario) {
    teste::PastaTemporaria pasta;
    const std::string arq = pasta / "vendas.xls";
    PastaTrabalho p;
    p.Texto(1, 1, "primeira versão");
    p.SalvarComo(arq);
    const std::string antes = teste::LerArquivo(arq);
    for (int l = 2; l <= 20000; ++l) p.Double(l, 1, l / 7.0);

    struct rlimit original;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &original), 0);
    const auto sinal = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit pequeno = original;
    pequeno.rlim_cur = 64 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &pequeno), 0);
    const std::string m = MensagemDe([&] { p.Salvar(); });
    setrlimit(RLIMIT_FSIZE, &original);
    std::signal(SIGXFSZ, sinal);

    EXPECT_EQ(m, "Não foi possível gravar a pasta de trabalho \"" + arq + "\": o arquivo passou do tamanho permitido.");
    EXPECT_EQ(Arquivos(pasta.Caminho()), std::vector<std::string>{"vendas.xls"});
    EXPECT_EQ(teste::LerArquivo(arq), antes);
    p.Salvar();  // with room again, the same workbook saves
    EXPECT_EQ(teste::LerComXlrd(arq).linhas, 20000);
}

}  // namespace
}  // namespace revorar::xls
