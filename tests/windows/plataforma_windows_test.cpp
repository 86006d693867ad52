// The Windows forms of the platform services, each through the interface
// the rest of the program uses: single copy, the program's path, file
// stamps and local dates, exclusive reading, secret files, UTF-8 paths,
// the log's place and the start of the updater.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "pasta_temporaria.h"
#include "platform/arquivo_exclusivo.h"
#include "platform/arquivo_secreto.h"
#include "platform/arquivos.h"
#include "platform/data_local.h"
#include "platform/descritor.h"
#include "platform/erro.h"
#include "platform/iniciar_processo.h"
#include "platform/instancia_unica.h"
#include "platform/programa.h"
#include "platform/registro.h"
#include "platform/sistema_windows.h"

namespace revorar {
namespace {

// Sets an environment variable for one test.
class Variavel {
public:
    // The earlier value is read in the initialiser list, before the body replaces it, so scopes
    // for the same name can nest: when the inner one ends, the outer one's value is back. An empty
    // value removes the variable.
    Variavel(const wchar_t* nome, const std::string& valor) : nome_(nome), antes_(win::Variavel(nome)) {
        ::SetEnvironmentVariableW(nome, valor.empty() ? nullptr : win::Largo(valor).c_str());
    }
    // An empty earlier value is put back by removing the variable.
    ~Variavel() { ::SetEnvironmentVariableW(nome_, antes_.empty() ? nullptr : win::Largo(antes_).c_str()); }
    // A copy would put the old value back when it goes, while the other object's scope still needs
    // the new one.
    Variavel(const Variavel&) = delete;
    Variavel& operator=(const Variavel&) = delete;

private:
    // Not copied, so the name must outlive the object; the tests pass literals.
    const wchar_t* nome_;
    std::string antes_;
};

TEST(InstanciaUnicaWindows, UmaCopiaPorUsuarioEUmaPorInstalacao) {
    // execucao and outroUsuario play the run-time folders of two users, and instalacao the program
    // folder they share.
    teste::PastaTemporaria execucao, outroUsuario, instalacao;
    const Variavel runtime(L"XDG_RUNTIME_DIR", execucao.Caminho());
    {
        InstanciaUnica primeira("velmora Revorar OZO", instalacao.Caminho());
        EXPECT_TRUE(primeira.Primeira()) << primeira.Erro();
        EXPECT_EQ(primeira.Arquivo(), execucao.Caminho() + "\\velmora Revorar OZO.lock");
        EXPECT_EQ(primeira.ArquivoInstalacao(), instalacao.Caminho() + "\\velmora Revorar OZO.lock");
        // Both locks are held while primeira lives. Not being the first is an answer and not a
        // failure, so Erro stays empty.
        const InstanciaUnica segunda("velmora Revorar OZO", instalacao.Caminho());
        EXPECT_FALSE(segunda.Primeira());
        EXPECT_TRUE(segunda.Erro().empty()) << segunda.Erro();
        // Another user's session: its own lock is free, the installation's is not.
        const Variavel deOutro(L"XDG_RUNTIME_DIR", outroUsuario.Caminho());
        const InstanciaUnica outra("velmora Revorar OZO", instalacao.Caminho());
        EXPECT_FALSE(outra.Primeira());
    }
    // At the end of the block deOutro put XDG_RUNTIME_DIR back to execucao and primeira gave up
    // its locks, so this copy asks for the same two files and gets them.
    const InstanciaUnica depois("velmora Revorar OZO", instalacao.Caminho());  // the locks went with the first
    EXPECT_TRUE(depois.Primeira());
    // Without the variable: the user's local application data.
    const Variavel semRuntime(L"XDG_RUNTIME_DIR", "");
    EXPECT_EQ(PastaExecucao(), win::Variavel(L"LOCALAPPDATA") + "\\velmora");
}

TEST(ProgramaWindows, CaminhoComBarrasInvertidasEArquivosComAcentos) {
    const std::string programa = CaminhoProgramaDoSistema();
    EXPECT_TRUE(programa.ends_with("\\plataforma_windows_tests.exe")) << programa;
    EXPECT_TRUE(ArquivoExiste(programa));
    EXPECT_TRUE(PastaExiste(PastaDe(programa)));
    EXPECT_FALSE(ArquivoExiste(PastaDe(programa)));
    EXPECT_EQ(PastaDe("C:\\Sistema\\ERP\\a.exe"), "C:\\Sistema\\ERP");
    EXPECT_EQ(NomeDe("C:\\Sistema\\ERP\\a.exe"), "a.exe");
    // Forward slashes separate folders too.
    EXPECT_EQ(NomeDe("C:/Sistema/b.exe"), "b.exe");

    // Paths are UTF-8 inside: the same file through every call.
    teste::PastaTemporaria pasta;
    // outro is the temporary name and nome the final one. Both carry accents, so a call that took
    // the bytes in the system's code page would not find the file.
    const std::string nome = pasta / "Relatório de ação.xls", outro = pasta / "Preços.tmp";
    {
        // O_EXCL makes the call fail if the name already exists. The descriptor closes at the end
        // of the block, before the rename, because Windows refuses to rename a file held open
        // without delete sharing.
        const Descritor fd(AbrirArquivo(outro, O_WRONLY | O_CREAT | O_EXCL));
        ASSERT_TRUE(fd) << errno;
        ASSERT_EQ(GravarTudo(fd.get(), "0123456789", 10), 0);
        // Bytes 2 and 3 are replaced, so 0123456789 becomes 01ab456789. The position must still be
        // 10 afterwards: the next write then lands at the end and the size is 12.
        ASSERT_EQ(GravarEm(fd.get(), 2, "ab", 2), 0);
        ASSERT_EQ(GravarTudo(fd.get(), "XY", 2), 0);  // still at the end, as after pwrite
        ASSERT_EQ(Sincronizar(fd.get()), 0);
        EXPECT_EQ(TamanhoAberto(fd.get()), 12);
    }
    teste::EscreverArquivo(nome, "versão anterior");
    ASSERT_EQ(Renomear(outro, nome), 0) << errno;  // over an existing file, in one step
    EXPECT_EQ(teste::LerArquivo(nome), "01ab456789XY");
    EXPECT_EQ(ListarPasta(pasta.Caminho()), std::vector<std::string>{"Relatório de ação.xls"});
    {
        // The file lasts as long as this descriptor and is gone once the block ends, with no call
        // to remove it.
        const Descritor fd(AbrirApagandoAoFechar(nome));
        ASSERT_TRUE(fd);
        char buf[4] = {};
        // The content is 01ab456789XY, so four bytes from offset 6 are 6789.
        EXPECT_EQ(LerEm(fd.get(), 6, buf, 4), 4);
        EXPECT_EQ(std::string(buf, 4), "6789");
        // Offset 12 is just past the last byte: the answer is 0 bytes read, not an error.
        EXPECT_EQ(LerEm(fd.get(), 12, buf, 4), 0);
    }
    EXPECT_FALSE(ArquivoExiste(nome));
    // A missing file gives -1 with errno set, as on POSIX, so a caller can tell it from other
    // failures.
    EXPECT_EQ(RemoverArquivo(nome), -1);
    EXPECT_EQ(errno, ENOENT);
}

// Gives the file a last write time stated in local time. It goes through UTC because a FILETIME is
// in UTC; the null zone means the system's current one.
void DefinirModificacao(const std::string& arquivo, const SYSTEMTIME& local) {
    SYSTEMTIME utc{};
    FILETIME quando{};
    ASSERT_TRUE(::TzSpecificLocalTimeToSystemTime(nullptr, &local, &utc));
    ASSERT_TRUE(::SystemTimeToFileTime(&utc, &quando));
    // The right to write attributes is enough to change the times; the content is not opened for
    // writing.
    const win::Handle h(
        ::CreateFileW(win::Largo(arquivo).c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(h);
    // The two null pointers leave the creation and last access times as they are.
    ASSERT_TRUE(::SetFileTime(h.get(), nullptr, nullptr, &quando));
}

TEST(DataLocalWindows, CarimboNoDegrauDeDoisSegundosETextoDaLocalidade) {
    teste::PastaTemporaria pasta;
    const std::string arquivo = pasta / "a.exe";
    teste::EscreverArquivo(arquivo, "x");
    SYSTEMTIME local{};
    // With the 900 milliseconds this is 11.9 seconds. The stamp must go down to the even second,
    // 10; rounding to the nearest step would give 12.
    local.wYear = 2015, local.wMonth = 12, local.wDay = 14, local.wHour = 8, local.wMinute = 44, local.wSecond = 11;
    local.wMilliseconds = 900;
    DefinirModificacao(arquivo, local);
    EXPECT_EQ(CarimboArquivo(arquivo), DataHora::De(2015, 12, 14, 8, 44, 10));
    EXPECT_THROW(CarimboArquivo(pasta / "nao-existe"), Erro);

    const DataHora d = DataHora::De(2015, 12, 14, 8, 44, 10);
    EXPECT_EQ(TextoDataHoraLocal(d, "pt_BR.UTF-8"), "14/12/2015 08:44:10");
    // A time of 00:00:00 is left out of the text, and a date alone is read back as midnight, so
    // the two directions agree.
    EXPECT_EQ(TextoDataHoraLocal(DataHora::De(2015, 12, 14), "pt_BR.UTF-8"), "14/12/2015");  // midnight
    EXPECT_EQ(LerDataHoraLocal("14/12/2015 08:44:10", "pt_BR.UTF-8"), d);
    EXPECT_EQ(LerDataHoraLocal("14/12/2015", "pt_BR.UTF-8"), DataHora::De(2015, 12, 14));
    // Only the round trip is checked here; the English text itself is not fixed.
    EXPECT_EQ(LerDataHoraLocal(TextoDataHoraLocal(d, "en_US.UTF-8"), "en_US.UTF-8"), d);  // with AM/PM
    EXPECT_THROW(LerDataHoraLocal("ontem", "pt_BR.UTF-8"), Erro);
    EXPECT_TRUE(LocalidadeC("C"));
    EXPECT_FALSE(LocalidadeC("pt_BR.UTF-8"));
    const std::tm t = HoraLocal(0);
    // Second 0 is the start of 1970 in UTC, but west of Greenwich it is still 31 December 1969.
    // tm_year counts from 1900, hence 69 or 70.
    EXPECT_TRUE(t.tm_year == 69 || t.tm_year == 70);
}

TEST(ArquivoExclusivoWindows, ArquivoAbertoPorOutroEhRecusado) {
    teste::PastaTemporaria pasta;
    const std::string arquivo = pasta / "Vendas.xls";
    teste::EscreverArquivo(arquivo, "12345");
    {
        // This handle lets others read, so the refusal has to come from the other side: an open
        // that does not share writing conflicts with the write access held here.
        const win::Handle outro(::CreateFileW(win::Largo(arquivo).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                              OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(outro);
        try {
            TamanhoArquivoExclusivo(arquivo);
            FAIL() << "lido enquanto outro programa o tinha aberto";
        } catch (const Erro& e) {
            EXPECT_EQ(std::string(e.what()), "O arquivo " + arquivo + " está sendo usado por outro programa");
        }
    }
    // The other handle closed with its block, so the same call now succeeds and counts the five
    // bytes.
    EXPECT_EQ(TamanhoArquivoExclusivo(arquivo), 5);
    EXPECT_THROW(TamanhoArquivoExclusivo(pasta / "nao-existe"), Erro);
}

// Wine keeps a file's access list as the Unix mode of the file, which
// cannot say "the user alone" in Windows' terms: the acceptance of a
// private file is not shown here, only the refusals.
TEST(ArquivoSecretoWindows, ArquivoQueOutrosPodemLerEhRecusado) {
    teste::PastaTemporaria pasta;
    const std::string arquivo = pasta / "senha";
    teste::EscreverArquivo(arquivo, "s3gr3d0\r\nresto\r\n");
    try {
        LerPrimeiraLinhaSecreta(arquivo);
        FAIL() << "um arquivo que outros leem foi aceito";
    } catch (const Erro& e) {
        const std::string texto = e.what();
        // The part in parentheses depends on the accounts of the machine, so only the fixed start
        // and the command at the end are compared.
        EXPECT_TRUE(texto.starts_with("o arquivo pode ser acessado por outros usuários (")) << texto;
        EXPECT_TRUE(texto.ends_with("\nicacls \"" + arquivo + "\" /inheritance:r /grant:r \"%USERNAME%:F\"")) << texto;
        // The message is about the file's access and must not carry its first line.
        EXPECT_EQ(texto.find("s3gr3d0"), std::string::npos);
    }
    try {
        LerPrimeiraLinhaSecreta(pasta / "nao-existe");
        FAIL();
    } catch (const Erro& e) {
        EXPECT_STREQ(e.what(), "o arquivo não existe");
    }
    EXPECT_THROW(LerPrimeiraLinhaSecreta(pasta.Caminho()), Erro);  // a folder
}

TEST(RegistroWindows, ArquivoDoRegistroNosDadosLocaisDoUsuario) {
    teste::PastaTemporaria local;
    const Variavel dados(L"LOCALAPPDATA", local.Caminho());
    {
        // Removing this variable makes the path fall back to LOCALAPPDATA, which points to the
        // temporary folder here.
        const Variavel estado(L"XDG_STATE_HOME", "");
        EXPECT_EQ(CaminhoArquivoRegistro(), local.Caminho() + "\\velmora\\velmoraRevorarOZO.log");
    }
    {
        const Variavel relativo(L"XDG_STATE_HOME", "estado");  // not a full path: ignored
        EXPECT_EQ(CaminhoArquivoRegistro(), local.Caminho() + "\\velmora\\velmoraRevorarOZO.log");
    }
    // The file and its folders are made on the first line, and rotated at the limit.
    const std::string arquivo = local / "Usuário Ação\\velmora\\velmoraRevorarOZO.log";
    // The limit is 64 and one old file is kept. The two texts have 44 and 46 characters, so the
    // first fits alone and the second takes the total past the limit: the first line moves to the
    // .1 file.
    RegistrarEmArquivo(arquivo, 64, 1);
    Registrar("primeira linha do registro, longa o bastante");
    Registrar("segunda linha do registro, que passa do limite");
    // The files are read right after this, so both lines must be on disk first.
    ASSERT_TRUE(EsvaziarRegistro(std::chrono::seconds(5)));
    RegistrarEmArquivo("");
    EXPECT_NE(teste::LerArquivo(arquivo).find("segunda linha"), std::string::npos);
    EXPECT_NE(teste::LerArquivo(arquivo + ".1").find("primeira linha"), std::string::npos);
}

TEST(IniciarProcessoWindows, AtualizadorRecebeOsParametrosComoEstaoESemASenha) {
    teste::PastaTemporaria pasta;
    const std::string anotacao = pasta / "partida.txt";
    // The started program inherits the environment, and this variable tells it where to write its
    // note.
    const Variavel destino(L"ANOTAR_PARTIDA_ARQUIVO", anotacao);
    // Set here so that its absence in the started program shows that it was taken out on purpose.
    const Variavel senha(L"ISC_PASSWORD", "segredo");
    const std::string programa = PastaDe(CaminhoProgramaDoSistema()) + "\\" + ANOTAR_PARTIDA;
    // The text has spaces and accents' neighbours such as § and no quotes, so any quoting,
    // splitting or change of encoding on the way would alter the end of the note.
    const std::string parametros = "@F1 @MC:\\Sistema\\Update @EC:\\Arquivos§de§Programas\\ERP @ARevorar OZO.exe";
    ASSERT_TRUE(IniciarComParametros(programa, parametros));
    EXPECT_EQ(win::Variavel(L"ISC_PASSWORD"), "segredo");  // back in this process
    // The program runs on its own, so the test waits for its file: at most 200 turns of 50 ms,
    // about 10 seconds.
    for (int i = 0; i < 200 && !ArquivoExiste(anotacao); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const std::string bruto = teste::LerArquivo(anotacao);
    // The note is in UTF-16, two bytes a unit, so the length in units is half the size in bytes.
    const std::string texto = win::Utf8(reinterpret_cast<const wchar_t*>(bruto.data()), bruto.size() / 2);
    // What comes before the parameters is not fixed, so only the end of the note is compared.
    EXPECT_TRUE(texto.ends_with(" " + parametros + "\nsem senha")) << texto;
    EXPECT_FALSE(IniciarComParametros(pasta / "nao-existe.exe", parametros));
}

}  // namespace
}  // namespace revorar
