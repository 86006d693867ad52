/*
 * Runs the update step of one program start, AtualizarAplicativo, against a temporary workstation
 * and checks what it leaves behind. Each test lays out files, dates and environment variables,
 * calls the step through Atualizar, then looks at whether the program ended, the recorded
 * messages, the update folder, the database columns and the arguments a started updater wrote
 * down. The tests pin an order: marker file, launcher file, updater download, database columns,
 * comparison of dates, hand-over. The Atualizacao tests work from local files, while the Download
 * tests add a local server and signed updaters. All preparation has to be done before Atualizar is
 * called.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <utility>

#include "ambiente_atualizacao.h"
#include "banco_teste.h"
#include "mensagens_gravadas.h"
#include "platform/erro.h"
#include "platform/programa.h"
#include "update/arquivos_exec.h"
#include "update/baixar_atualizador.h"
#include "update/un_script.h"

namespace revorar {
namespace {

namespace fs = std::filesystem;

const std::string kMsgFalhaDownload =
    "Não foi possível baixar o aplicativo para atualização inicial do seu sistema. Tente novamente mais tarde "
    "ou entre em contato com o suporte técnico da velmora.";
const std::string kMsgAtualizacao =
    "Este aplicativo será atualizado automaticamente com uma nova versão que existe no servidor.";
const std::string kSignatario = "velmora Sistemas Teste";
const std::string kCaminhoNoServidor = "update/Atualizacao/velmora Empresa/velmoraAtualizador.exe";

// An updater that writes its arguments, one a line, and the descriptors it
// was given, beside itself.
const std::string kAtualizadorDeTeste =
    "#!/bin/sh\n"
    "d=$(dirname \"$0\")\n"
    "ls /proc/$$/fd > \"$d/fds.txt\"\n"
    ": > \"$d/argv.tmp\"\n"
    "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$d/argv.tmp\"; done\n"
    "mv \"$d/argv.tmp\" \"$d/argv.txt\"\n";

// Text after the last newline is dropped: "a\nb\n" gives a and b, but "a\nb" gives only a. Empty
// lines are kept and empty text gives an empty list.
std::vector<std::string> LinhasDe(const std::string& texto) {
    std::vector<std::string> r;
    size_t i = 0;
    for (size_t p; (p = texto.find('\n', i)) != std::string::npos; i = p + 1) r.push_back(texto.substr(i, p - i));
    return r;
}

// One workstation: the program in its folder, the ERP's server ini file in
// "<sistema>/Config", the update folder "<sistema>/Update", a home folder;
// the settings empty.
class Atualizacao : public ::testing::Test {
protected:
    teste::BancoTeste banco;
    teste::MensagensGravadas msgs;
    // Held by pointer so that Instalar can swap in a new folder in the middle of a test.
    std::unique_ptr<teste::PastaTemporaria> raiz;
    std::string programa, pastaPrograma, pastaUpdate;
    teste::Variavel url{kVarEnderecoAtualizacao, std::nullopt};
    teste::Variavel signatario{kVarSignatario, std::nullopt};
    teste::Variavel confianca{kVarConfianca, std::nullopt};
    // Filled in by Instalar and not here, because their values are paths under raiz, which does
    // not exist before that.
    std::optional<teste::Variavel> home, xdg;
    AmbienteAtualizacao ambiente;

    void SetUp() override { Instalar(); }
    // The program path is set outside the fixture object and would outlive the test, so it is
    // emptied here.
    void TearDown() override { DefinirCaminhoPrograma(""); }

    // Can be called again inside a test to start over with fresh folders. The database is not
    // renewed: columns added in one round of a loop are still there in the next, and so are the
    // recorded messages until a test clears them.
    void Instalar(const std::string& pasta = "Programa", const std::string& nome = "velmoraRevorarOZO",
                  const std::string& sistema = "Sistema") {
        raiz = std::make_unique<teste::PastaTemporaria>();
        pastaPrograma = *raiz / pasta;
        programa = pastaPrograma + "/" + nome;
        teste::EscreverArquivo(programa, "programa versão 2");
        const std::string ini = *raiz / (sistema + "/Config/Servidor.ini");
        teste::EscreverArquivo(ini, "[Database]\n");
        // Only the path is worked out. The folder comes into being when a test writes a file into
        // it or when the step creates it, and some tests depend on its absence.
        pastaUpdate = *raiz / (sistema + "/Update");
        home.reset();
        xdg.reset();
        home.emplace("HOME", *raiz / "home");
        xdg.emplace("XDG_CONFIG_HOME", *raiz / "home/.config");
        DefinirCaminhoPrograma(programa);
        ambiente = PrepararAmbienteAtualizacao(ini);
        // The stamp has to come after the file is written, since writing would set the date to
        // now. Every test compares against this 08:44:10.
        Carimbar(programa, 10);
    }

    // All stamps share the same day, hour and minute, so tests tell files apart by the second
    // alone: 10 against 30 is a copy twenty seconds newer than the program.
    static void Carimbar(const std::string& arquivo, int segundo, long nanos = 0) {
        teste::DefinirCarimbo(arquivo, 2015, 12, 14, 8, 44, segundo, nanos);
    }

    // The copy bears the program's own file name but other content, so a test can tell by reading
    // the program whether it was replaced.
    void CriarCopia(int segundo, long nanos = 0) {
        const std::string copia = pastaUpdate + "/" + NomeDe(programa);
        teste::EscreverArquivo(copia, "programa de referência");
        Carimbar(copia, segundo, nanos);
    }

    // With this file in place the step needs no server, which is why tests outside Download can
    // reach the hand-over with no address configured.
    void CriarAtualizador() {
        const std::string a = pastaUpdate + "/velmoraAtualizador.exe";
        teste::EscreverArquivo(a, kAtualizadorDeTeste);
        ::chmod(a.c_str(), 0755);
    }

    // Runs the step; true when it ended the program.
    bool Atualizar() {
        // Only FimDoPrograma counts as the program ending. Another exception passes through and
        // fails the test instead of being taken for a normal end.
        try {
            AtualizarAplicativo(ambiente, banco.Con(), msgs);
            return false;
        } catch (const FimDoPrograma&) {
            return true;
        }
    }

    bool ColunasAdicionadas() {
        // The names are in capitals because Firebird stores unquoted identifiers that way. Only
        // VERSAO_ERP is looked up, so SCRIPT_RODADO is not proved by this check.
        return banco.Texto(
                   "select count(*) from rdb$relation_fields where rdb$relation_name = 'TAB_PARAMETRO'"
                   " and rdb$field_name = 'VERSAO_ERP'") == "1";
    }

    // What the started updater received.
    std::vector<std::string> ArgumentosRecebidos() {
        // The script writes argv.tmp and renames it to argv.txt as its last act, so once this file
        // exists the list is complete, and fds.txt, written earlier, can be read too.
        const std::string arquivo = pastaUpdate + "/argv.txt";
        // A stand-alone text in place of the arguments makes the comparison in the test fail with
        // a readable reason.
        if (!teste::EsperarArquivo(arquivo)) return {"(o atualizador não rodou)"};
        return LinhasDe(teste::LerArquivo(arquivo));
    }
};

// With DebugarRastel.tmp beside the program the step returns before it touches anything: the
// launcher file stays, no shortcut or update folder appears and the database keeps its columns.
TEST_F(Atualizacao, MarcadorPulaTudo) {
    teste::EscreverArquivo(pastaPrograma + "/DebugarRastel.tmp", "");
    teste::EscreverArquivo(pastaPrograma + "/Exec-velmoraRevorarOZO.ini", "[configuracao]\n");
    // Nothing is expected to answer on this port, so an attempted download would fail and show a
    // message. The empty message list therefore also shows that none was tried.
    teste::Variavel morto(kVarEnderecoAtualizacao, "http://127.0.0.1:1");
    EXPECT_FALSE(Atualizar());
    EXPECT_TRUE(msgs.mostradas.empty());
    EXPECT_FALSE(fs::exists(pastaUpdate));
    EXPECT_TRUE(fs::exists(pastaPrograma + "/Exec-velmoraRevorarOZO.ini"));
    EXPECT_FALSE(fs::exists(*raiz / "home/Desktop"));
    EXPECT_FALSE(ColunasAdicionadas());
}

// No update folder: an ini file at the root, or an environment the probe
// never prepared.
TEST_F(Atualizacao, IniNaRaizOuAmbienteNaoPreparadoPulaAEtapa) {
    // "/Servidor.ini" lies directly in the root, so there is no system folder above a Config
    // folder from which an Update folder could be derived.
    const std::pair<const char*, AmbienteAtualizacao> casos[] = {
        {"ini na raiz", PrepararAmbienteAtualizacao("/Servidor.ini")},
        {"não preparado", AmbienteAtualizacao{}},
    };
    for (const auto& [nome, semPasta] : casos) {
        SCOPED_TRACE(nome);
        ambiente = semPasta;
        EXPECT_FALSE(Atualizar());
        EXPECT_TRUE(msgs.mostradas.empty());
        EXPECT_FALSE(ColunasAdicionadas());
    }
}

// Seconds are cut down to an even number before the comparison. With the program at 10, a copy at
// 11.9 also counts as 10 and is equal, while 12 and 8 differ. The test is for difference, not for
// newer, so an older copy triggers the hand-over as well.
TEST_F(Atualizacao, ComparaDatasNoDegrauDeDoisSegundos) {
    struct Caso {
        int segundo;
        long nanos;
        bool atualiza;
    };
    // The program is stamped 08:44:10.000.
    const Caso casos[] = {
        {10, 0, false},
        {11, 900000000, false},  // same two-second step
        {12, 0, true},           // newer copy
        {8, 0, true},            // older copy: the hand-over happens all the same
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::to_string(c.segundo) + "." + std::to_string(c.nanos));
        // A fresh folder for each case keeps an argv.txt written in one round from satisfying the
        // next.
        Instalar();
        msgs.mostradas.clear();
        CriarAtualizador();
        CriarCopia(c.segundo, c.nanos);
        EXPECT_EQ(Atualizar(), c.atualiza);
        // The columns are expected even where no update follows, because they are adjusted before
        // the dates are compared. As the database is shared by the cases, only the first one
        // really proves the addition.
        EXPECT_TRUE(ColunasAdicionadas());
        if (!c.atualiza) {
            EXPECT_TRUE(msgs.mostradas.empty());
            EXPECT_FALSE(teste::EsperarArquivo(pastaUpdate + "/argv.txt", 0));
            continue;
        }
        ASSERT_EQ(msgs.mostradas.size(), 1u);
        EXPECT_EQ(msgs.mostradas[0].texto, kMsgAtualizacao);
        EXPECT_EQ(msgs.mostradas[0].titulo, "Aviso do Sistema");
        EXPECT_EQ(msgs.mostradas[0].icone, Icone::Aviso);
        // The update folder travels behind @M, the program's folder behind @E and the program's
        // name behind @A. The order matters, as the whole list is compared.
        EXPECT_EQ(ArgumentosRecebidos(),
                  (std::vector<std::string>{"@F1", "@M" + pastaUpdate, "@E" + pastaPrograma, "@AvelmoraRevorarOZO"}));
    }
}

// A download killed midway leaves its own file in the update folder: the
// next start removes it, and nothing that only looks like it.
TEST_F(Atualizacao, DownloadAbandonadoERemovido) {
    CriarAtualizador();
    // Equal dates mean no hand-over, so the updater does not run and add its own output files to
    // the folder listing checked below.
    CriarCopia(10);
    // A leftover is recognised by the prefix ".~", the updater's name, a dot and exactly six
    // letters or digits.
    const std::vector<std::string> saem = {".~velmoraAtualizador.exe.AbC123", ".~velmoraAtualizador.exe.zz9ZZ0"};
    // Each name misses the pattern in one way: five characters, seven characters, a hyphen among
    // the six, no ".~" in front, and extra text after the six.
    const std::vector<std::string> ficam = {".~velmoraAtualizador.exe.AbC12", ".~velmoraAtualizador.exe.AbC1234",
                                            ".~velmoraAtualizador.exe.AbC-23", "velmoraAtualizador.exe.AbC123",
                                            ".~velmoraAtualizador.exe.XXXXXX.bak"};
    for (const std::string& n : saem) teste::EscreverArquivo(pastaUpdate + "/" + n, "meio");
    for (const std::string& n : ficam) teste::EscreverArquivo(pastaUpdate + "/" + n, "alheio");
    EXPECT_FALSE(Atualizar());
    std::vector<std::string> esperado = ficam;
    for (const char* n : {"velmoraAtualizador.exe", "velmoraRevorarOZO"}) esperado.push_back(n);
    // The lists are compared element by element, so the expected names have to be in sorted order
    // too.
    std::sort(esperado.begin(), esperado.end());
    EXPECT_EQ(teste::Conteudo(pastaUpdate), esperado);
}

// The text has the day first and shows the even second: 11.5 is printed as 10, the same step the
// comparison of dates uses. A missing file raises Erro and does not give an empty text.
TEST_F(Atualizacao, DataDoArquivoNaLocalidadeDoUsuario) {
    teste::Variavel local("LC_ALL", "pt_BR.UTF-8");
    Carimbar(programa, 11, 500000000);
    EXPECT_EQ(DataArquivoTexto(programa), "14/12/2015 08:44:10");
    EXPECT_THROW(DataArquivoTexto(programa + ".nao-existe"), Erro);
}

// The updater is there but the reference copy is not, so there is nothing to compare with and the
// program ends. The database has already been changed by then, and a later start must cope with
// that.
TEST_F(Atualizacao, CopiaAusenteTerminaDepoisDasColunas) {
    CriarAtualizador();
    EXPECT_TRUE(Atualizar());
    ASSERT_EQ(msgs.mostradas.size(), 1u);
    EXPECT_EQ(msgs.mostradas[0].texto,
              "Falha na atualização do aplicativo. Não foi encontrado o arquivo "
              "velmoraRevorarOZO na pasta " +
                  pastaUpdate + ".\rO Sistema será finalizado.");
    EXPECT_EQ(msgs.mostradas[0].titulo, "Aviso do Sistema");
    EXPECT_EQ(msgs.mostradas[0].icone, Icone::Aviso);
    EXPECT_TRUE(ColunasAdicionadas());
}

// The launcher file is handled before the updater is fetched: with the
// download failing, the shortcut is there and the launcher file gone by the
// time the failure message shows.
TEST_F(Atualizacao, LancadorTratadoAntesDoDownloadQueFalha) {
    // Looks at the disk at the very moment a message is shown. Checking the files after the step
    // had ended would show that both were handled, but not that it happened before the message.
    struct MensagensComArquivos : Mensagens {
        std::string atalho, lancador;
        struct Vista {
            std::string texto;
            bool atalho, lancador;
        };
        std::vector<Vista> vistas;
        void Mostrar(const std::string& texto, const std::string&, Icone) override {
            vistas.push_back({texto, fs::exists(atalho), fs::exists(lancador)});
        }
    } m;
    m.lancador = pastaPrograma + "/Exec-velmoraRevorarOZO.ini";
    fs::create_directories(PastaAreaTrabalho());
    // The file name is appended directly, so the desktop path has to end in a separator.
    m.atalho = PastaAreaTrabalho() + "Novo velmoraRevorarOZO.desktop";
    teste::EscreverArquivo(m.lancador, "[configuracao]\n");
    EXPECT_THROW(AtualizarAplicativo(ambiente, banco.Con(), m), FimDoPrograma);  // no update server configured
    ASSERT_EQ(m.vistas.size(), 1u);
    EXPECT_EQ(m.vistas[0].texto, kMsgFalhaDownload);
    EXPECT_TRUE(m.vistas[0].atalho);
    EXPECT_FALSE(m.vistas[0].lancador);
}

TEST_F(Atualizacao, PastasComBrancosChegamCodificadasAoAtualizador) {
    // Blanks in the folder names reach the updater as a section sign, which keeps each folder in
    // one argument. The program name is not encoded: "Revorar OZO" arrives as two arguments,
    // "@ARevorar" and "OZO".
    Instalar("Arquivos de Programas/ERP", "Revorar OZO", "Dados ERP");
    CriarAtualizador();
    CriarCopia(30);
    // A descriptor the monitor holds (its single-instance lock, say) must not
    // reach the updater.
    const int aberto = ::open(programa.c_str(), O_RDONLY);
    ASSERT_GE(aberto, 0);
    // A fixed high number is easy to look for in the child's list. dup2 leaves close-on-exec unset
    // on the new descriptor, so it would be inherited unless the step itself keeps it back.
    ASSERT_EQ(::dup2(aberto, 77), 77);
    EXPECT_TRUE(Atualizar());
    ::close(77);
    ::close(aberto);
    const std::string secao = "\u00a7";
    EXPECT_EQ(ArgumentosRecebidos(),
              (std::vector<std::string>{"@F1", "@M" + *raiz / ("Dados" + secao + "ERP/Update"),
                                        "@E" + *raiz / ("Arquivos" + secao + "de" + secao + "Programas/ERP"),
                                        "@ARevorar", "OZO"}));
    // ArgumentosRecebidos has already waited for argv.txt, and the script lists its descriptors
    // before that, so this file is complete here.
    const auto fds = LinhasDe(teste::LerArquivo(pastaUpdate + "/fds.txt"));
    EXPECT_EQ(std::count(fds.begin(), fds.end(), "77"), 0);
    EXPECT_EQ(msgs.mostradas.size(), 1u);
}

TEST_F(Atualizacao, AtualizadorDaDemonstracaoRepoeACopia) {
    Instalar("Arquivos de Programas", "velmoraRevorarOZO", "Dados ERP");
    CriarCopia(30);
    fs::copy_file(REVORAR_DEMO "/velmoraAtualizador", pastaUpdate + "/velmoraAtualizador.exe");
    EXPECT_TRUE(Atualizar());
    // The demo updater renames the copy over the program when it is done.
    const auto fim = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The updater runs on its own after Atualizar has returned, so the result is polled for. After
    // ten seconds the loop gives up and the check below reports the failure.
    while (teste::LerArquivo(programa) != "programa de referência" && std::chrono::steady_clock::now() < fim)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(teste::LerArquivo(programa), "programa de referência");
    msgs.mostradas.clear();
    EXPECT_FALSE(Atualizar());  // the next start finds both dates equal
    EXPECT_TRUE(msgs.mostradas.empty());
}

// The notice is shown before the start is tried. When the start fails, no second message follows
// and the program ends just the same.
TEST_F(Atualizacao, AtualizadorQueNaoPodeIniciarNaoImpedeOFim) {
    teste::EscreverArquivo(pastaUpdate + "/velmoraAtualizador.exe", "não é um programa");  // not executable
    CriarCopia(30);
    EXPECT_TRUE(Atualizar());
    ASSERT_EQ(msgs.mostradas.size(), 1u);
    EXPECT_EQ(msgs.mostradas[0].texto, kMsgAtualizacao);
}

// Downloads from a server on 127.0.0.1 with a certificate authority of the test.
class Download : public Atualizacao {
public:
    // Created once for the whole suite and shared by its tests, which only sign with it or read
    // its files. TearDownTestSuite owns the deletion.
    static inline teste::Autoridade* autoridade = nullptr;

    static void SetUpTestSuite() {
        autoridade = new teste::Autoridade;
        const std::string codigo = "-addext basicConstraints=CA:FALSE -addext extendedKeyUsage=codeSigning";
        // The four signers let each check fail alone: fabricante passes, outro has a trusted
        // certificate with another name, intruso has the right name but is outside the trust list,
        // and so_tls has the right name but is meant for servers and not for code.
        autoridade->Emitir("fabricante", "/O=velmora/CN=" + kSignatario, codigo);
        autoridade->Emitir("outro", "/CN=Outra Empresa", codigo);
        autoridade->Emitir("intruso", "/CN=" + kSignatario, codigo, true);
        autoridade->Emitir("so_tls", "/CN=" + kSignatario,
                           "-addext basicConstraints=CA:FALSE -addext extendedKeyUsage=serverAuth");
        // The certificate names the address the tests really connect to, so a refusal cannot come
        // from a name mismatch.
        autoridade->Emitir("servidor_tls", "/CN=127.0.0.1",
                           "-addext basicConstraints=CA:FALSE -addext subjectAltName=IP:127.0.0.1");
    }
    static void TearDownTestSuite() {
        delete autoridade;
        autoridade = nullptr;
    }

    // The server's root is apart from raiz, so Instalar does not clear it. Tests that publish
    // several times have to remove the "update" folder themselves.
    teste::PastaTemporaria publicado;
    std::string Publicado() const { return publicado / kCaminhoNoServidor; }

    // Puts the updater on the server, signed by `quem` ("" for no signature).
    void Publicar(const std::string& quem, const std::string& conteudo = kAtualizadorDeTeste) {
        teste::EscreverArquivo(Publicado(), conteudo);
        // The signature is a separate file beside the updater. An empty `quem` does not delete one
        // left by an earlier call.
        if (!quem.empty()) autoridade->Assinar(Publicado(), quem, Publicado() + ".p7s");
    }

    // Sets all three variables each time, which undoes whatever the previous case of a loop
    // changed. A case that wants a different value has to set it after this call.
    void Configurar(const std::string& endereco) {
        ::setenv(kVarEnderecoAtualizacao, endereco.c_str(), 1);
        ::setenv(kVarSignatario, kSignatario.c_str(), 1);
        ::setenv(kVarConfianca, autoridade->Confianca().c_str(), 1);
    }

    // Runs the step itself, so everything must be ready beforehand. The message is the same
    // whatever the cause, and the program ends before the columns are adjusted. A failed ASSERT
    // leaves only this helper, not the calling test.
    void EsperarRecusa() {
        EXPECT_TRUE(Atualizar());
        ASSERT_EQ(msgs.mostradas.size(), 1u);
        EXPECT_EQ(msgs.mostradas[0].texto, kMsgFalhaDownload);
        EXPECT_EQ(msgs.mostradas[0].titulo, "Aviso do Sistema");
        EXPECT_EQ(msgs.mostradas[0].icone, Icone::Nenhum);
        EXPECT_FALSE(fs::exists(pastaUpdate + "/oldvelmoraAtualizador.exe"));
        EXPECT_FALSE(fs::exists(pastaUpdate + "/velmoraAtualizador.exe"));
        EXPECT_FALSE(ColunasAdicionadas());
    }
};

TEST_F(Download, BomDownloadVaiParaOLugarEExecutavel) {
    Publicar("fabricante");
    teste::ServidorHttp servidor(publicado.Caminho());
    Configurar(servidor.Endereco() + "/");  // a trailing slash is tolerated
    // The copy has the program's date, so the step ends quietly after the download and the new
    // updater can be inspected without having been run.
    CriarCopia(10);
    ASSERT_FALSE(fs::exists(pastaUpdate + "/velmoraAtualizador.exe"));
    EXPECT_FALSE(Atualizar());
    EXPECT_TRUE(msgs.mostradas.empty());
    EXPECT_EQ(teste::LerArquivo(pastaUpdate + "/velmoraAtualizador.exe"), kAtualizadorDeTeste);
    EXPECT_EQ(teste::Modo(pastaUpdate + "/velmoraAtualizador.exe"), 0755u);
    EXPECT_FALSE(fs::exists(pastaUpdate + "/oldvelmoraAtualizador.exe"));
    EXPECT_TRUE(ColunasAdicionadas());
}

TEST_F(Download, PrimeiroInicioBaixaOAtualizadorEEntregaAEle) {
    // No updater yet: it is fetched, checked, and then takes over.
    Publicar("fabricante");
    teste::ServidorHttp servidor(publicado.Caminho());
    Configurar(servidor.Endereco());
    CriarCopia(20);
    EXPECT_TRUE(Atualizar());
    ASSERT_EQ(msgs.mostradas.size(), 1u);
    EXPECT_EQ(msgs.mostradas[0].texto, kMsgAtualizacao);
    EXPECT_EQ(ArgumentosRecebidos(),
              (std::vector<std::string>{"@F1", "@M" + pastaUpdate, "@E" + pastaPrograma, "@AvelmoraRevorarOZO"}));
}

// A successful download does not save this start: with no reference copy in the folder just
// created the program still ends, but the updater stays in place for the next one.
TEST_F(Download, PastaUpdateCriadaQuandoFalta) {
    Publicar("fabricante");
    teste::ServidorHttp servidor(publicado.Caminho());
    Configurar(servidor.Endereco());
    ASSERT_FALSE(fs::exists(pastaUpdate));
    EXPECT_TRUE(Atualizar());  // the copy cannot be there yet
    EXPECT_TRUE(fs::is_directory(pastaUpdate));
    EXPECT_EQ(teste::Modo(pastaUpdate + "/velmoraAtualizador.exe"), 0755u);
    ASSERT_EQ(msgs.mostradas.size(), 1u);
    EXPECT_EQ(msgs.mostradas[0].texto,
              "Falha na atualização do aplicativo. Não foi encontrado o arquivo "
              "velmoraRevorarOZO na pasta " +
                  pastaUpdate + ".\rO Sistema será finalizado.");
}

// A regular file cannot be renamed over a folder. The message then names the missing updater and
// is not the one for a failed download. The copy at second 30 calls for a hand-over, so the
// absence of argv.txt shows that nothing was started.
TEST_F(Download, AtualizadorQueNaoFicouNoLugarTerminaSemEntregar) {
    Publicar("fabricante");
    teste::ServidorHttp servidor(publicado.Caminho());
    Configurar(servidor.Endereco());
    // A folder where the updater belongs: the download passes but cannot take its place.
    fs::create_directories(pastaUpdate + "/velmoraAtualizador.exe/x");
    CriarCopia(30);
    EXPECT_TRUE(Atualizar());
    ASSERT_EQ(msgs.mostradas.size(), 1u);
    EXPECT_EQ(msgs.mostradas[0].texto,
              "Falha na atualização do aplicativo. Não foi encontrado o arquivo "
              "velmoraAtualizador.exe na pasta " +
                  pastaUpdate + ".\rO Sistema será finalizado.");
    EXPECT_EQ(msgs.mostradas[0].icone, Icone::Aviso);
    EXPECT_FALSE(fs::exists(pastaUpdate + "/oldvelmoraAtualizador.exe"));
    EXPECT_FALSE(teste::EsperarArquivo(pastaUpdate + "/argv.txt", 1));
}

// The updater is downloaded into a new file of its own: a file that someone
// else made under the download name, and holds open for writing, never
// becomes the updater, and no file of the download stays behind, whatever
// the outcome.
TEST_F(Download, AtualizadorBaixadoNumArquivoSoDele) {
    struct Caso {
        const char* nome;
        // Also decides which checks run below: only a file signed by fabricante, with its place
        // free, is expected to become the updater.
        const char* quem;                 // signer of the published updater
        bool pastaNoLugar;                // a folder where the updater belongs
        std::vector<std::string> depois;  // the update folder afterwards
    };
    const Caso casos[] = {
        {"assinado pelo fabricante", "fabricante", false, {"velmoraAtualizador.exe", "velmoraRevorarOZO"}},
        {"outro signatário", "outro", false, {"velmoraRevorarOZO"}},
        {"não pôde tomar o nome", "fabricante", true, {"velmoraAtualizador.exe", "velmoraRevorarOZO"}},
    };
    teste::ServidorHttp servidor(publicado.Caminho());
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Instalar();
        fs::remove_all(publicado / "update");
        Publicar(c.quem);
        Configurar(servidor.Endereco());
        CriarCopia(10);  // same date as the program: no hand-over
        if (c.pastaNoLugar) fs::create_directories(pastaUpdate + "/velmoraAtualizador.exe/x");
        // This name is taken before the step runs. The expected listings do not contain it, so the
        // step has to remove the file in all three cases, even when the download is refused.
        const std::string alheio = pastaUpdate + "/oldvelmoraAtualizador.exe";
        teste::EscreverArquivo(alheio, "");
        ::chmod(alheio.c_str(), 0666);
        const int fd = ::open(alheio.c_str(), O_WRONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        // The result is ignored because the cases end differently: the good one returns normally,
        // while a refused signer ends the program.
        Atualizar();
        const std::string escrito = "#!/bin/sh\necho alheio\n";
        // Writing through an open descriptor works even after the name is gone. If the updater
        // were this same file, its content would change here and the comparison below would fail.
        EXPECT_EQ(::write(fd, escrito.data(), escrito.size()), static_cast<ssize_t>(escrito.size()));
        ::close(fd);
        EXPECT_EQ(teste::Conteudo(pastaUpdate), c.depois);
        if (std::string(c.quem) == "fabricante" && !c.pastaNoLugar) {
            EXPECT_EQ(teste::LerArquivo(pastaUpdate + "/velmoraAtualizador.exe"), kAtualizadorDeTeste);
            EXPECT_EQ(teste::Modo(pastaUpdate + "/velmoraAtualizador.exe"), 0755u);
        }
    }
}

// Someone who can write to the update folder puts a program of their own
// under the download's name while the download is open: the file that takes
// the updater's name is not the one checked, so the download is refused.
TEST_F(Download, DownloadTrocadoNaPastaEhRecusado) {
    Publicar("fabricante");
    // The last argument gives the server the update folder, where it makes the swap while the
    // download is still open.
    teste::ServidorHttp servidor(publicado.Caminho(), "", "", pastaUpdate);
    Configurar(servidor.Endereco());
    CriarCopia(10);
    EsperarRecusa();
}

// Every case starts from a working configuration and spoils one thing, so a refusal points to that
// one check. All of them have to end alike, as EsperarRecusa describes.
TEST_F(Download, RecusadoSemAssinaturaValidaDoFabricante) {
    struct Caso {
        const char* nome;
        // Called after Configurar, so that an environment variable set here wins over the working
        // value.
        std::function<void(Download&, const std::string& endereco)> preparar;
    };
    const Caso casos[] = {
        {"sem assinatura", [](Download& t, const std::string&) { t.Publicar(""); }},
        {"outro signatário", [](Download& t, const std::string&) { t.Publicar("outro"); }},
        {"signatário fora da lista de confiança", [](Download& t, const std::string&) { t.Publicar("intruso"); }},
        {"certificado sem uso para código", [](Download& t, const std::string&) { t.Publicar("so_tls"); }},
        {"um byte mudado",
         [](Download& t, const std::string&) {
             t.Publicar("fabricante");
             std::string mudado = kAtualizadorDeTeste;
             // Flips the lowest bit of the middle byte. The length stays the same and the
             // signature of the unchanged content remains beside the file, so only a check of the
             // content itself can notice.
             mudado[mudado.size() / 2] ^= 1;
             teste::EscreverArquivo(t.Publicado(), mudado);
         }},
        {"assinatura ilegível",
         [](Download& t, const std::string&) {
             // Writes the updater without signing it. The signature file added next exists but
             // cannot be parsed, unlike in the first case, where there is none.
             t.Publicar("");
             teste::EscreverArquivo(t.Publicado() + ".p7s", "lixo");
         }},
        {"signatário não configurado",
         [](Download& t, const std::string&) {
             t.Publicar("fabricante");
             ::setenv(kVarSignatario, "", 1);
         }},
        {"endereço não configurado",
         [](Download& t, const std::string&) {
             t.Publicar("fabricante");
             ::setenv(kVarEnderecoAtualizacao, "", 1);
         }},
        {"lista de confiança do sistema",
         [](Download& t, const std::string&) {
             // With the variable unset the system's list applies, and the authority made for this
             // test is not in it.
             t.Publicar("fabricante");
             ::unsetenv(kVarConfianca);
         }},
        {"lista de confiança ausente",
         [](Download& t, const std::string&) {
             t.Publicar("fabricante");
             ::setenv(kVarConfianca, (t.publicado / "nao-existe.pem").c_str(), 1);
         }},
        {"atualizador ausente no servidor", [](Download&, const std::string&) {}},
        {"servidor fora do ar",
         [](Download& t, const std::string&) {
             t.Publicar("fabricante");
             ::setenv(kVarEnderecoAtualizacao, "http://127.0.0.1:1", 1);
         }},
        {"redirecionamentos sem fim",
         [](Download& t, const std::string& endereco) {
             // The server answers this path with endless redirects, so the download has to give up
             // by itself for the test to finish.
             t.Publicar("fabricante");
             ::setenv(kVarEnderecoAtualizacao, (endereco + "/volta").c_str(), 1);
         }},
    };
    teste::ServidorHttp servidor(publicado.Caminho());
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        Instalar();
        // EsperarRecusa wants exactly one message, so those of the previous case have to go.
        msgs.mostradas.clear();
        // Takes the updater and its signature away together. Without this the cases for a missing
        // signature and a missing updater would find files from the round before.
        fs::remove_all(publicado / "update");
        CriarCopia(10);
        // A stale download from an earlier start goes as well.
        teste::EscreverArquivo(pastaUpdate + "/oldvelmoraAtualizador.exe", "antigo");
        Configurar(servidor.Endereco());
        c.preparar(*this, servidor.Endereco());
        EsperarRecusa();
    }
}

// The updater is properly signed, so only the connection can be at fault. The server's certificate
// comes from the very authority in the configured trust list and is refused all the same: that
// list vouches for signers, not for servers.
TEST_F(Download, HttpsComCertificadoNaoConfiavelEhRecusado) {
    Publicar("fabricante");
    const std::string pasta = autoridade->Pasta().Caminho();
    teste::ServidorHttp servidor(publicado.Caminho(), pasta + "/servidor_tls.pem", pasta + "/servidor_tls.key");
    Configurar(servidor.Endereco());
    CriarCopia(10);
    EsperarRecusa();
}

}  // namespace
}  // namespace revorar
