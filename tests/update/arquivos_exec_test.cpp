/*
 * Exercises what a program does at startup when an Exec- launcher file lies beside it: create a
 * desktop shortcut, perhaps fill the update folder from the master folder, then delete the
 * launcher file. The fixture builds a complete workstation in a temporary folder and redirects
 * HOME and the XDG settings into it, so the real desktop is untouched. Tests install a program
 * name, write a launcher file, call TratarArquivosExec and compare folder contents. Instalar must
 * come before Lancador or CopiaLancador, whose paths depend on the current name.
 */
#include "update/arquivos_exec.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <optional>

#include "ambiente_atualizacao.h"
#include "platform/area_trabalho.h"
#include "platform/data_local.h"
#include "platform/programa.h"
#include "update/un_script.h"

namespace revorar {
namespace {

namespace fs = std::filesystem;

using teste::Conteudo;

// A workstation: the program under "Arquivos de Programas", the update folder
// "Dados ERP/Update", a master folder with programs and other files, and a
// desktop that XDG names "Área de Trabalho".
class ArquivosExec : public ::testing::Test {
protected:
    // Declared first because the initialisers below build on it. Members are destroyed in reverse,
    // so the environment variables are restored before the folder goes.
    teste::PastaTemporaria raiz;
    std::string pastaPrograma = raiz / "Arquivos de Programas";
    std::string pastaUpdate = raiz / "Dados ERP/Update";
    std::string mestre = raiz / "Mestre ERP";
    std::string desktop = raiz / "home/Área de Trabalho";
    teste::Variavel home{"HOME", raiz / "home"};
    teste::Variavel xdg{"XDG_CONFIG_HOME", raiz / "home/.config"};
    std::string nome;
    AmbienteAtualizacao ambiente;

    void SetUp() override {
        teste::EscreverArquivo(raiz / "home/.config/user-dirs.dirs",
                               "# written by the test\nXDG_DESKTOP_DIR=\"$HOME/Área de Trabalho\"\n");
        fs::create_directories(desktop);
        fs::create_directories(pastaUpdate);
        teste::EscreverArquivo(raiz / "Dados ERP/Config/servidor.ini", "[Database]\n");
        teste::EscreverArquivo(mestre + "/velmoraEmpresa4.exe", "empresa 4 do mestre");
        // A fixed date in the past lets a test tell a copy that kept the master's stamp from one
        // dated at the time of copying.
        teste::DefinirCarimbo(mestre + "/velmoraEmpresa4.exe", 2016, 3, 1, 9, 30, 0);
        teste::EscreverArquivo(mestre + "/Relatorios.EXE", "relatórios");
        teste::EscreverArquivo(mestre + "/leia.txt", "não é programa");
        teste::EscreverArquivo(mestre + "/velmoraAtualizador.exe", "atualizador do mestre");
        // A folder whose name ends like a program's; it must not turn up among the copies.
        fs::create_directories(mestre + "/pasta.exe");
        teste::EscreverArquivo(pastaUpdate + "/velmoraAtualizador.exe", "atualizador em uso");
        Instalar("velmoraEmpresa4.exe");
    }
    void TearDown() override { DefinirCaminhoPrograma(""); }

    void Instalar(const std::string& programa) {
        nome = programa;
        teste::EscreverArquivo(pastaPrograma + "/" + nome, "programa");
        // The path must be set before PrepararAmbienteAtualizacao, which derives the program's
        // name and folder from it.
        DefinirCaminhoPrograma(pastaPrograma + "/" + nome);
        ambiente = PrepararAmbienteAtualizacao(raiz / "Dados ERP/Config/servidor.ini");
    }

    // The launcher file swaps the program's extension for ".ini", while CopiaLancador keeps it:
    // velmoraEmpresa4.exe gives Exec-velmoraEmpresa4.ini and Exec-velmoraEmpresa4.exe. A name
    // without a dot is used whole.
    std::string Lancador() const {
        return pastaPrograma + "/Exec-" +
               nome.substr(0, nome.rfind('.') == std::string::npos ? nome.size() : nome.rfind('.')) + ".ini";
    }
    std::string CopiaLancador() const { return pastaPrograma + "/Exec-" + nome; }
    void CriarLancador(const std::string& texto) { teste::EscreverArquivo(Lancador(), texto); }
    // This default text has Windows line ends, while other tests write plain ones, so both forms
    // get read.
    void CriarLancador() { CriarLancador("[configuracao]\r\npastamestre=" + mestre + "\r\n"); }
};

TEST_F(ArquivosExec, SemArquivoDeLancadorSoApagaACopia) {
    teste::EscreverArquivo(CopiaLancador(), "cópia");
    TratarArquivosExec(ambiente);
    EXPECT_FALSE(fs::exists(CopiaLancador()));
    EXPECT_TRUE(Conteudo(desktop).empty());
    EXPECT_EQ(Conteudo(pastaUpdate), (std::vector<std::string>{"velmoraAtualizador.exe"}));
    TratarArquivosExec(ambiente);  // nothing to delete: nothing happens
    EXPECT_TRUE(Conteudo(desktop).empty());
}

TEST_F(ArquivosExec, SoOsProgramasPrincipaisSemeiamAPastaUpdate) {
    struct Caso {
        const char* programa;
        const char* lancador;  // file name of the launcher file
        const char* atalho;
        bool copia;
    };
    // Every row gets a shortcut, but only the first two fill the update folder. The upper-case row
    // shows that the program's name is compared with case, unlike the extension of the copied
    // files, where Relatorios.EXE counts as a program.
    const Caso casos[] = {
        {"velmoraEmpresa.exe", "Exec-velmoraEmpresa.ini", "Novo velmoraEmpresa.desktop", true},
        {"velmoraEmpresa4.exe", "Exec-velmoraEmpresa4.ini", "Novo velmoraEmpresa4.desktop", true},
        {"VELMORAEMPRESA4.EXE", "Exec-VELMORAEMPRESA4.ini", "Novo VELMORAEMPRESA4.desktop", false},
        {"velmoraRevorarOZO", "Exec-velmoraRevorarOZO.ini", "Novo velmoraRevorarOZO.desktop", false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.programa);
        Instalar(c.programa);
        // Confirms that the fixture's own name derivation agrees with the table before later steps
        // rely on it.
        ASSERT_EQ(Lancador(), pastaPrograma + "/" + c.lancador);
        CriarLancador();
        teste::EscreverArquivo(CopiaLancador(), "cópia");
        TratarArquivosExec(ambiente);
        EXPECT_EQ(Conteudo(desktop), (std::vector<std::string>{c.atalho}));
        EXPECT_FALSE(fs::exists(Lancador()));
        EXPECT_FALSE(fs::exists(CopiaLancador()));
        // Conteudo sorts by byte value, so the capital R comes before the small v. Neither
        // leia.txt nor pasta.exe may appear.
        if (c.copia)
            EXPECT_EQ(Conteudo(pastaUpdate),
                      (std::vector<std::string>{"Relatorios.EXE", "velmoraAtualizador.exe", "velmoraEmpresa4.exe"}));
        else EXPECT_EQ(Conteudo(pastaUpdate), (std::vector<std::string>{"velmoraAtualizador.exe"}));
        // All rows share one fixture, so the shortcut and the copied programs are removed before
        // the next row; the updater that was there from the start stays.
        fs::remove_all(desktop);
        fs::create_directories(desktop);
        fs::remove(pastaUpdate + "/Relatorios.EXE");
        fs::remove(pastaUpdate + "/velmoraEmpresa4.exe");
    }
}

TEST_F(ArquivosExec, CopiasDoMestreComDataENuncaSubstituindo) {
    CriarLancador();
    TratarArquivosExec(ambiente);
    // Copied with the master's date stamp, which the version check compares.
    EXPECT_EQ(teste::LerArquivo(pastaUpdate + "/velmoraEmpresa4.exe"), "empresa 4 do mestre");
    EXPECT_EQ(CarimboArquivo(pastaUpdate + "/velmoraEmpresa4.exe"), DataHora::De(2016, 3, 1, 9, 30, 0));
    // The master holds an updater too, but a file already in the update folder wins.
    EXPECT_EQ(teste::LerArquivo(pastaUpdate + "/velmoraAtualizador.exe"), "atualizador em uso");
    // The coded folder name is meant for the command line only and must not become a real folder
    // on disk.
    EXPECT_FALSE(fs::exists(raiz / "Dados§ERP"));

    // Consumed: the next start makes no shortcut and copies nothing.
    fs::remove(desktop + "/Novo velmoraEmpresa4.desktop");
    // This new master program would be copied if the launcher file were still acted upon, so its
    // absence shows that one start uses the file up.
    teste::EscreverArquivo(mestre + "/Novo.exe", "novo");
    TratarArquivosExec(ambiente);
    EXPECT_TRUE(Conteudo(desktop).empty());
    EXPECT_FALSE(fs::exists(pastaUpdate + "/Novo.exe"));
}

TEST_F(ArquivosExec, LancadorSemPastaMestreNaoCopiaNada) {
    // Three ways to have no usable master folder: the key missing, an empty file, and a folder
    // that does not exist. In the last text "/" binds before "+", so the path is joined first. The
    // launcher file must be deleted in each case.
    const std::vector<std::string> textos = {"[configuracao]\n", "",
                                             "[configuracao]\npastamestre=" + raiz / "nao existe" + "\n"};
    for (const auto& texto : textos) {
        SCOPED_TRACE(texto);
        CriarLancador(texto);
        TratarArquivosExec(ambiente);
        EXPECT_FALSE(fs::exists(Lancador()));
        EXPECT_EQ(Conteudo(pastaUpdate), (std::vector<std::string>{"velmoraAtualizador.exe"}));
    }
}

TEST_F(ArquivosExec, AtalhoApontaParaOProgramaComDescricao) {
    CriarLancador();
    TratarArquivosExec(ambiente);
    const std::string atalho = desktop + "/Novo velmoraEmpresa4.desktop";
    // The name and comment omit the extension, while Exec keeps the full path, quoted because the
    // program's folder contains blanks.
    EXPECT_EQ(teste::LerArquivo(atalho),
              "[Desktop Entry]\n"
              "Type=Application\n"
              "Version=1.0\n"
              "Name=Novo velmoraEmpresa4\n"
              "Comment=velmoraEmpresa4\n"
              "Exec=\"" +
                  pastaPrograma +
                  "/velmoraEmpresa4.exe\"\n"
                  "Terminal=false\n");
    EXPECT_EQ(teste::Modo(atalho), 0755u);
    // A file of that name is replaced.
    teste::EscreverArquivo(atalho, "velho");
    // Called directly because the launcher file is already gone, so TratarArquivosExec would not
    // reach the shortcut again.
    CriarAtalhoAreaTrabalho(ambiente);
    EXPECT_NE(teste::LerArquivo(atalho), "velho");
}

TEST(Lancador, ExecCitadoComoPedeOPadrao) {
    // A plain path stays unquoted. A blank brings double quotes, a percent sign is doubled because
    // desktop entries use it for field codes, and within the quotes the dollar sign, backquote,
    // double quote and backslash each get a backslash.
    EXPECT_EQ(ExecDoLancador("/opt/erp/revorar"), "/opt/erp/revorar");
    EXPECT_EQ(ExecDoLancador("/opt/100%/a b"), "\"/opt/100%%/a b\"");
    EXPECT_EQ(ExecDoLancador("/opt/$x`y\"z\\w"), "\"/opt/\\$x\\`y\\\"z\\\\w\"");
}

TEST_F(ArquivosExec, PastaDaAreaDeTrabalho) {
    // The result ends with a separator, so a file name can be appended directly.
    EXPECT_EQ(PastaAreaTrabalho(), desktop + "/");
    {
        // Without xdg-user-dir: ~/Desktop.
        teste::Variavel semPath("PATH", raiz / "vazio");
        // PATH names a folder without programs, so the lookup tool cannot be found. The variable
        // is restored when this block ends, and the steps below use the XDG folder again.
        EXPECT_EQ(PastaAreaTrabalho(), raiz / "home/Desktop/");
    }
    // A desktop folder that was never made is made for the shortcut.
    fs::remove_all(desktop);
    CriarLancador();
    TratarArquivosExec(ambiente);
    EXPECT_FALSE(fs::exists(Lancador()));
    EXPECT_EQ(Conteudo(desktop), (std::vector<std::string>{"Novo velmoraEmpresa4.desktop"}));
    // One that cannot be made loses the shortcut, nothing else.
    fs::remove_all(raiz / "home");
    // A plain file where a parent folder should be makes creating the desktop fail even for root,
    // whom permissions would not stop. The call must still return normally and consume the
    // launcher file.
    teste::EscreverArquivo(raiz / "home", "um arquivo no lugar da pasta");
    CriarLancador();
    TratarArquivosExec(ambiente);
    EXPECT_FALSE(fs::exists(Lancador()));
}

}  // namespace
}  // namespace revorar
