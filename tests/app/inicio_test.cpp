// The real program's start as a black box: the command line ends it before
// anything else; a refused password file ends the start-up; the updater it
// hands over to never gets the password; without XDG_RUNTIME_DIR it keeps
// its runtime files in a private folder of its own, without Qt's warning;
// one copy runs per installation, whoever starts it.
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "instalacao_teste.h"
#include "processo.h"
#include "processo_filho.h"
#include "revisao.h"
#include "usuario_sistema.h"

namespace revorar {
namespace {

namespace fs = std::filesystem;
using teste::ProcessoFilho;

// Every test gets an installation folder with its own copy of the built program, so file dates,
// modes and lock files can be changed without touching the build. Iniciar starts that copy, and
// Arquivo writes the extra files a case needs.
class Inicio : public ::testing::Test {
protected:
    Inicio() {
        fs::copy_file(REVORAR_PROGRAMA, inst.Programa(), fs::copy_options::overwrite_existing);
        // Mode 0700 is enough while the test's own user runs the copy. The last test widens it to
        // 0705 before another account has to start it.
        fs::permissions(inst.Programa(), fs::perms::owner_all);
        // No error if the folder is already there: create_directories then does nothing.
        fs::create_directories(runtime.Caminho());
        inst.banco.FecharConexao();  // the embedded engine holds the file for one process
    }

    // The program with `ambiente` added and the variables in `sem` removed
    // (through env -u), offscreen, its runtime folder a fresh one.
    std::unique_ptr<ProcessoFilho> Iniciar(std::vector<std::string> ambiente, const std::vector<std::string>& sem = {},
                                           const std::vector<std::string>& argumentos = {}) {
        // `ambiente` is taken by value, so these additions stay out of the caller's list.
        for (std::string v : {"QT_QPA_PLATFORM=offscreen", "ISC_USER=sysdba", "LC_TIME=pt_BR.UTF-8"})
            ambiente.push_back(v);
        // `env -u` acts after the child has received its environment, so a name present in both
        // lists would end up unset. The runtime folder is therefore given only when the caller did
        // not ask for its removal.
        if (std::find(sem.begin(), sem.end(), "XDG_RUNTIME_DIR") == sem.end())
            ambiente.push_back("XDG_RUNTIME_DIR=" + runtime.Caminho());
        // env replaces itself with the program in the same process, so the exit status and the
        // signals that the tests deal with are the program's own and not a wrapper's.
        std::vector<std::string> args{"/usr/bin/env"};
        for (const std::string& v : sem) {
            args.push_back("-u");
            args.push_back(v);
        }
        args.push_back(inst.Programa());
        args.insert(args.end(), argumentos.begin(), argumentos.end());
        return std::make_unique<ProcessoFilho>(args, ProcessoFilho::Opcoes{.ambiente = ambiente});
    }

    // The content is written before the mode is set: with 0440 or 0400 given first, an ordinary
    // user could no longer write the file. Returns the full path, ready to go into a variable.
    std::string Arquivo(const std::string& nome, const std::string& conteudo, fs::perms modo) {
        const std::string caminho = inst.pasta / nome;
        teste::EscreverArquivo(caminho, conteudo);
        fs::permissions(caminho, modo);
        return caminho;
    }

    // Both folders exist before the constructor body uses them. They also outlive the processes,
    // which are locals of the test bodies.
    teste::InstalacaoTeste inst;
    teste::PastaTemporaria runtime;
};

TEST_F(Inicio, LinhaDeComandoTerminaAntesDeTudo) {
    // The version text is built from the program file's modification time, so the test fixes that
    // first: 2026-03-05 14:07:08 must be shown as 05/03/2026 14:07, without the seconds.
    ASSERT_EQ(teste::Rodar("touch -d '2026-03-05 14:07:08' '" + inst.Programa() + "'").status, 0);
    // The usage text is compared byte for byte. A refused argument prints one line naming it, a
    // blank line and this text on standard error; the help prints it first on standard output and
    // goes on with more. A change to the options has to be made here too.
    const std::string uso =
        "Uso: velmoraRevorarOZO [--servico]\n"
        "     velmoraRevorarOZO --ajuda | --versao | --estado [--json] | --historico [N]\n"
        "     velmoraRevorarOZO --testar N | --testar-alertas\n\nOpções:\n"
        "  --servico            roda o monitor sem janela, como serviço (veja abaixo)\n"
        "  --help, --ajuda      mostra esta ajuda e termina\n"
        "  --version, --versao  mostra a versão do programa e termina\n"
        "  --estado             mostra, do histórico, cada relatório ativo: última\n"
        "                       tentativa, última publicação, falhas seguidas e\n"
        "                       próxima publicação (funciona com o monitor rodando\n"
        "                       e sem o banco de dados do ERP)\n"
        "  --estado --json      o mesmo em JSON, para scripts\n"
        "  --historico [N]      as últimas N tentativas (padrão: 20)\n"
        "  --testar N           confere o destino do relatório N (ID_RELATORIO) do começo\n"
        "                       ao fim sem publicar nada, cada etapa numa linha com o seu\n"
        "                       tempo: FTP, FTPS e SFTP: conexão, certificado ou chave do\n"
        "                       servidor, login, pasta, e um arquivo de teste gravado com\n"
        "                       nome oculto, renomeado e apagado; e-mail: conexão, TLS,\n"
        "                       login, remetente e destinatários, até o servidor aceitar\n"
        "                       a mensagem, que não é enviada; pasta: um arquivo de teste\n"
        "                       gravado, renomeado e apagado. Não muda nada nas tabelas\n"
        "                       do ERP e funciona com o monitor rodando\n"
        "  --testar-alertas     manda uma mensagem marcada como teste por cada canal de\n"
        "                       alerta em vigor, pede o pulso e mostra o que cada um\n"
        "                       respondeu\n";
    std::string versao = "velmoraRevorarOZO versão 05/03/2026 14:07";
    // The macro is a string literal, so reading its first character tells whether it is empty. An
    // empty revision leaves the parentheses out as well.
    if (*REVORAR_REVISAO) versao += std::string(" (revisão ") + REVORAR_REVISAO + ")";
    versao += "\n";
    // A tree with git knows its revision.
    if (teste::Rodar("git -C '" REVORAR_FONTE "' rev-parse --show-toplevel").texto ==
        fs::canonical(REVORAR_FONTE).string() + "\n") {
        // Reached only when the source folder is itself the top of a git tree. A source folder
        // nested in some other repository gives a different top-level path and is not held to
        // this.
        EXPECT_STRNE(REVORAR_REVISAO, "");
    }

    // `erros` is compared in every case. `saida` is not compared for the two help options, whose
    // empty text is only a filler; they have a branch of their own below.
    struct Caso {
        std::vector<std::string> argumentos;
        int status;
        std::string saida, erros;  // standard output and standard error
    } casos[] = {
        {{"--version"}, 0, versao, ""},
        {{"--versao"}, 0, versao, ""},
        {{"--help"}, 0, "", ""},
        {{"--ajuda"}, 0, "", ""},
        {{"--bogus"}, 2, "", "velmoraRevorarOZO: argumento não reconhecido: --bogus\n\n" + uso},
        {{"-platform", "offscreen"}, 2, "", "velmoraRevorarOZO: argumento não reconhecido: -platform\n\n" + uso},
        {{"--ajuda", "--versao"}, 2, "", "velmoraRevorarOZO: argumento a mais: --versao\n\n" + uso},
        {{""}, 2, "", "velmoraRevorarOZO: argumento não reconhecido: \n\n" + uso},
        {{"--estado", "--xml"}, 2, "", "velmoraRevorarOZO: argumento a mais: --xml\n\n" + uso},
        {{"--servico", "--json"}, 2, "", "velmoraRevorarOZO: argumento a mais: --json\n\n" + uso},
        {{"--historico", "0"}, 2, "", "velmoraRevorarOZO: --historico espera um número de tentativas: 0\n\n" + uso},
    };
    // Keeps the help printed by the first of the two options, so that the second must print
    // exactly the same.
    std::string ajuda;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.argumentos[0]);
        std::string comando = "cd '" + inst.pasta.Caminho() + "' && LC_TIME=pt_BR.UTF-8 XDG_RUNTIME_DIR='" +
                              runtime.Caminho() + "' QT_QPA_PLATFORM=nao-existe '" + inst.Programa() + "'";
        // The single quotes keep the empty argument of one case an argument: without them the
        // shell would drop it and the program would start with no option at all.
        for (const std::string& a : c.argumentos) comando += " '" + a + "'";
        // Whatever reached a display or the database would have aborted
        // (no such Qt platform) or said so on standard error.
        const teste::Saida s = teste::Rodar("{ " + comando + " 2>'" + (inst.pasta / "erros") + "'; }");
        const std::string erros = teste::LerArquivo(inst.pasta / "erros");
        EXPECT_EQ(s.status, c.status) << s.texto << erros;
        EXPECT_EQ(erros, c.erros);
        // The size check keeps `--ajuda --versao` out of this branch: it begins with a help option
        // but has to fail with status 2 and print nothing on standard output.
        if (c.argumentos.size() == 1 && (c.argumentos[0] == "--help" || c.argumentos[0] == "--ajuda")) {
            EXPECT_EQ(s.texto.substr(0, uso.size()), uso);
            for (const char* trecho : {"ISC_PASSWORD_FILE", "isc_password", "REVORAR_UPDATE_URL",
                                       "Status de saída:", "\n  XDG_STATE_HOME ", "velmora/velmoraRevorarOZO.log",
                                       "  0  fim normal", "  1  o início terminou", "  2  argumento não reconhecido"})
                EXPECT_NE(s.texto.find(trecho), std::string::npos) << trecho;
            if (!ajuda.empty()) {
                EXPECT_EQ(s.texto, ajuda);
            }
            ajuda = s.texto;
        } else {
            EXPECT_EQ(s.texto, c.saida);
        }
    }
    // Under the C locale (or one not installed) the date is not month-first with a two-digit year.
    for (const char* localidade : {"C", "POSIX", "C.UTF-8", "xx_YY.UTF-8"}) {
        // LC_ALL takes precedence over LC_TIME and LANG, so the outcome does not depend on the
        // locale the tests are run under.
        const teste::Saida s =
            teste::Rodar("LC_ALL=" + std::string(localidade) + " '" + inst.Programa() + "' --versao 2>/dev/null");
        // The length is in bytes: 17 for the name, 1 for the space, 7 for "versão" (its ã takes
        // two), 1 for the space and 16 for date and time make 42. Cutting there leaves out a
        // revision, if there is one.
        EXPECT_EQ(s.texto.substr(0, 42), "velmoraRevorarOZO versão 2026-03-05 14:07") << localidade;
    }
    EXPECT_TRUE(fs::is_empty(runtime.Caminho()));     // no lock file
    EXPECT_FALSE(fs::exists(inst.pasta / "Update"));  // no update step
}

TEST_F(Inicio, ArquivoDeSenhaRecusadoTerminaOInicio) {
    // Owner read (0400) and group read (0040) add up to the 0440 quoted by the expected message.
    const std::string senha = Arquivo("senha", "s3gr3do\n", fs::perms::owner_read | fs::perms::group_read);
    // The other two sources are removed so that a value inherited from the environment of the test
    // run cannot supply the password in place of the refused file.
    auto programa = Iniciar({"ISC_PASSWORD_FILE=" + senha}, {"ISC_PASSWORD", "CREDENTIALS_DIRECTORY"});
    const std::optional<int> status = programa->Aguardar(30);
    ASSERT_TRUE(status.has_value()) << programa->Saida();
    EXPECT_EQ(*status, 1);
    EXPECT_NE(
        programa->Saida().find("Aviso do Sistema: A senha do banco de dados não pôde ser lida do arquivo " + senha +
                               " (ISC_PASSWORD_FILE): o arquivo pode ser acessado pelo grupo ou por "
                               "outros usuários (permissões 0440)"),
        std::string::npos)
        << programa->Saida();
    // The message names the file but must not quote what is in it, and the start-up must not have
    // got as far as monitoring.
    EXPECT_EQ(programa->Saida().find("s3gr3do"), std::string::npos);
    EXPECT_EQ(programa->Saida().find("Monitoramento iniciado"), std::string::npos);
}

TEST_F(Inicio, AtualizadorNaoRecebeASenha) {
    // An update is due (the reference copy has another date); the updater
    // writes down its environment.
    const std::string update = inst.pasta / "Update";
    fs::create_directories(update);
    fs::copy_file(inst.Programa(), update + "/velmoraRevorarOZO");
    ASSERT_EQ(teste::Rodar("touch -d '2020-01-01 00:00:00' '" + update + "/velmoraRevorarOZO'").status, 0);
    // The script finds its folder from its own path, whatever the working directory. It writes
    // under another name and renames at the end, so once ambiente.txt exists it is complete and
    // the polling below cannot read half of it.
    Arquivo("Update/velmoraAtualizador.exe",
            "#!/bin/sh\nd=$(dirname \"$0\")\nenv > \"$d/ambiente.tmp\"\nmv \"$d/ambiente.tmp\" \"$d/ambiente.txt\"\n",
            fs::perms::owner_all);
    // Mode 0600 gives group and others nothing, so this file is not refused as the 0440 one is in
    // the test above.
    const std::string senha = Arquivo("senha", "s3gr3do\n", fs::perms::owner_read | fs::perms::owner_write);
    const std::string credenciais = inst.pasta / "credenciais";
    Arquivo("credenciais/isc_password", "s3gr3do", fs::perms::owner_read);

    // The first case sets all three variables at once, so leaving any one of them in the
    // environment shows. The other two start the program with a single source, a file in both.
    const std::vector<std::string> casos[] = {
        {"ISC_PASSWORD=s3gr3do", "ISC_PASSWORD_FILE=" + senha, "CREDENTIALS_DIRECTORY=" + credenciais},
        {"ISC_PASSWORD_FILE=" + senha},
        {"CREDENTIALS_DIRECTORY=" + credenciais},
    };
    // A copy per case, since the marker is appended to it.
    for (std::vector<std::string> ambiente : casos) {
        SCOPED_TRACE(ambiente[0]);
        // The result of the case before has to go, or the wait below would end at once with old
        // content. In the first case there is nothing to remove, and remove does not throw for
        // that.
        fs::remove(update + "/ambiente.txt");
        // The marker proves that the updater did receive the program's environment. Without it, an
        // empty record would pass all the checks for absent names.
        ambiente.push_back("REVORAR_MARCA=passa adiante");
        std::vector<std::string> sem = {"ISC_PASSWORD", "ISC_PASSWORD_FILE", "CREDENTIALS_DIRECTORY"};
        // Names the case sets must not also be removed by `env -u`. With only ISC_PASSWORD_FILE
        // set, `sem` keeps ISC_PASSWORD and CREDENTIALS_DIRECTORY. The "=" in the comparison
        // matters: without it ISC_PASSWORD would match the entry for ISC_PASSWORD_FILE and stay
        // inherited.
        std::erase_if(sem, [&](const std::string& v) {
            return std::any_of(ambiente.begin(), ambiente.end(),
                               [&](const std::string& a) { return a.starts_with(v + "="); });
        });
        auto programa = Iniciar(ambiente, sem);
        const std::optional<int> status = programa->Aguardar(30);
        ASSERT_TRUE(status.has_value()) << programa->Saida();
        EXPECT_EQ(*status, 1);  // the hand-over ends the start-up
        ASSERT_NE(programa->Saida().find("Atualizador iniciado"), std::string::npos) << programa->Saida();
        // The updater may still be writing when the program has ended, so its record is awaited
        // for up to 100 times 50 ms, 5 seconds.
        for (int i = 0; i < 100 && !fs::exists(update + "/ambiente.txt"); ++i) usleep(50'000);
        // The leading newline lets the first variable be found like the others, by a newline
        // before its name.
        const std::string recebido = "\n" + teste::LerArquivo(update + "/ambiente.txt");
        EXPECT_NE(recebido.find("\nREVORAR_MARCA=passa adiante\n"), std::string::npos) << recebido;
        for (const char* v : {"\nISC_PASSWORD=", "\nISC_PASSWORD_FILE=", "\nCREDENTIALS_DIRECTORY="})
            EXPECT_EQ(recebido.find(v), std::string::npos) << v;
        // The value is searched for on its own as well, in case it was passed on under another
        // name.
        EXPECT_EQ(recebido.find("s3gr3do"), std::string::npos);
        EXPECT_EQ(programa->Saida().find("s3gr3do"), std::string::npos);
    }
}

TEST_F(Inicio, SemXdgRuntimeDirUmaPastaPrivadaSemAvisoDoQt) {
    teste::EscreverArquivo(inst.pasta / "Sistema/DebugarRastel.tmp", "");  // no update step
    teste::PastaTemporaria tmp;
    // The folder carries the effective user id, so user 1000 gets revorar-1000 under TMPDIR.
    const std::string privada = tmp / ("revorar-" + std::to_string(::geteuid()));
    auto primeira = Iniciar({"TMPDIR=" + tmp.Caminho(), "ISC_PASSWORD="}, {"XDG_RUNTIME_DIR"});
    // Waiting for this text also sets the order: the folder and its lock are looked at, and the
    // second copy started, only once the first is running.
    ASSERT_TRUE(primeira->EsperarTexto("Monitoramento iniciado", 30)) << primeira->Saida();

    struct stat st {};
    ASSERT_EQ(::stat(privada.c_str(), &st), 0);
    // The mask 07777 takes in the setuid, setgid and sticky bits, so the mode must be exactly
    // 0700.
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    EXPECT_EQ(st.st_uid, ::geteuid());
    EXPECT_TRUE(fs::exists(privada + "/velmora Revorar OZO.lock"));
    // The same environment finds the lock: a second copy is refused.
    auto segunda = Iniciar({"TMPDIR=" + tmp.Caminho(), "ISC_PASSWORD="}, {"XDG_RUNTIME_DIR"});
    const std::optional<int> status2 = segunda->Aguardar(30);
    ASSERT_TRUE(status2.has_value()) << segunda->Saida();
    // Finding another copy is a normal end, status 0, unlike the refused password file, which
    // gives 1.
    EXPECT_EQ(*status2, 0);
    EXPECT_NE(segunda->Saida().find("Já existe uma sessão do velmora Revorar OZO em execução."), std::string::npos)
        << segunda->Saida();

    // The program has to handle SIGTERM and end by itself with status 0; the signal's default
    // action would kill it.
    primeira->Sinal(SIGTERM);
    const std::optional<int> status = primeira->Aguardar(10);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, 0);
    // Qt's warning about a missing runtime folder names both QStandardPaths and the variable. Both
    // outputs are searched after the processes ended, so they include what was printed while
    // closing.
    for (const auto* p : {primeira.get(), segunda.get()}) {
        EXPECT_EQ(p->Saida().find("XDG_RUNTIME_DIR"), std::string::npos) << p->Saida();
        EXPECT_EQ(p->Saida().find("QStandardPaths"), std::string::npos) << p->Saida();
    }
}

// The per-user lock alone would let a copy with another runtime folder, or
// another user's copy (a service beside a desktop session), run on the same
// installation: the lock in the program folder refuses them, and such a
// copy never cleans the temporaries of the one that runs. A copy that cannot
// open that lock cannot tell, and does not run either.
TEST_F(Inicio, UmaCopiaPorInstalacaoQualquerQueSejaOUsuario) {
    teste::EscreverArquivo(inst.pasta / "Sistema/DebugarRastel.tmp", "");  // no update step
    auto primeira = Iniciar({"ISC_PASSWORD="});
    ASSERT_TRUE(primeira->EsperarTexto("Monitoramento iniciado", 30)) << primeira->Saida();
    const std::string trava = inst.pasta / "Sistema/velmora Revorar OZO.lock";
    struct stat st {};
    ASSERT_EQ(::stat(trava.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);  // any user's copy can take it
    // Being written by the running copy, as far as another one can tell.
    const std::string emUso = inst.pasta / "Sistema/Excel/.~Vendas.xls.0badcafe.tmp";
    // Checked again after each refused copy: a start that cleaned up before looking at the lock
    // would delete it.
    teste::EscreverArquivo(emUso, "meia");

    const std::string recusa = "Já existe uma sessão do velmora Revorar OZO em execução.";
    teste::PastaTemporaria outroRuntime;
    // Built without Iniciar, which would hand it the fixture's runtime folder. With a folder of
    // its own the per-user lock is free, so only the lock in the installation can refuse this
    // copy.
    auto segunda = std::make_unique<ProcessoFilho>(
        std::vector<std::string>{inst.Programa()},
        ProcessoFilho::Opcoes{
            .ambiente = {"QT_QPA_PLATFORM=offscreen", "ISC_PASSWORD=", "XDG_RUNTIME_DIR=" + outroRuntime.Caminho()}});
    std::optional<int> status = segunda->Aguardar(30);
    ASSERT_TRUE(status.has_value()) << segunda->Saida();
    EXPECT_EQ(*status, 0);
    EXPECT_NE(segunda->Saida().find("Aviso do sistema: " + recusa), std::string::npos) << segunda->Saida();
    EXPECT_TRUE(fs::exists(emUso));

    // Taking on another user's identity needs root. Otherwise this part is left out and the test
    // ends with the same-user checks.
    if (teste::EhRoot()) {
        // Another local user, with its own runtime, state and home folders.
        teste::PastaTemporaria casa;
        teste::UsuarioSistema usuario(casa / "casa");
        // getpwnam returns static storage, and `deOutro` reads it again at each call, so another
        // account lookup in between could change the ids it uses.
        const passwd* pw = ::getpwnam(usuario.Nome().c_str());
        ASSERT_NE(pw, nullptr);
        // Execute permission for others (0701) lets the second account pass through the folders to
        // paths it knows, without listing them. The program file needs read as well.
        fs::permissions(inst.pasta.Caminho(), fs::perms::owner_all | fs::perms::others_exec);
        fs::permissions(casa.Caminho(), fs::perms::owner_all | fs::perms::others_exec);
        fs::permissions(inst.Programa(), fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
        // setpriv switches user and group, drops root's supplementary groups, which could still
        // grant access, and then becomes the program, so the status is the program's.
        auto deOutro = [&] {
            return std::make_unique<ProcessoFilho>(
                std::vector<std::string>{"/usr/bin/setpriv", "--reuid=" + std::to_string(pw->pw_uid),
                                         "--regid=" + std::to_string(pw->pw_gid), "--clear-groups", "--",
                                         inst.Programa()},
                ProcessoFilho::Opcoes{
                    .ambiente = {"QT_QPA_PLATFORM=offscreen", "ISC_PASSWORD=", "HOME=" + usuario.Casa(),
                                 "XDG_RUNTIME_DIR=" + usuario.Casa(), "XDG_STATE_HOME=" + usuario.Casa()}});
        };
        // With 0644 the other user can open the lock and finds it taken: status 0, as for any
        // second copy. With 0600 it cannot open it: status 1 and a message giving the reason.
        struct Caso {
            const char* nome;
            fs::perms modo;  // of the lock file
            int status;
            std::string mensagem;
        } casos[] = {
            {"outro usuário", fs::perms(0644), 0, "Aviso do sistema: " + recusa},
            {"trava que ele não pode abrir", fs::perms(0600), 1,
             "Aviso do sistema: Não foi possível verificar se já existe uma sessão do velmora Revorar OZO em "
             "execução (a trava " +
                 trava + " não pôde ser usada: não pôde ser aberta (detalhe: Permission denied))."},
        };
        for (const Caso& c : casos) {
            SCOPED_TRACE(c.nome);
            // Changing the mode does not affect a descriptor that is already open, so the first
            // copy keeps its lock through both cases.
            fs::permissions(trava, c.modo);
            auto outro = deOutro();
            status = outro->Aguardar(30);
            ASSERT_TRUE(status.has_value()) << outro->Saida();
            EXPECT_EQ(*status, c.status) << outro->Saida();
            EXPECT_NE(outro->Saida().find(c.mensagem), std::string::npos) << outro->Saida();
            EXPECT_EQ(outro->Saida().find("Monitoramento iniciado"), std::string::npos) << outro->Saida();
            EXPECT_TRUE(fs::exists(emUso));
        }
    }

    // The first copy has been running through all the refusals and still ends normally.
    primeira->Sinal(SIGTERM);
    status = primeira->Aguardar(10);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, 0);
}

}  // namespace
}  // namespace revorar
