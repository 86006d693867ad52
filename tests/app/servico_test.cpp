// Running the monitor every day: the autostart entry and the two systemd
// units that scripts/install-service fills in from dist/ pass the freedesktop
// and systemd checkers with the built program (the system unit runs it with
// --servico, as a notify service with a watchdog), and scripts/demo leaves a
// running demo alone.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <thread>

#include "banco_teste.h"
#include "processo.h"
#include "processo_filho.h"

namespace revorar {
namespace {

namespace fs = std::filesystem;
using teste::EscreverArquivo;
using teste::LerArquivo;
using teste::PastaTemporaria;
using teste::Rodar;

std::string Citar(const std::string& s) { return "'" + s + "'"; }

// The line of `texto` that starts with `chave`, without the key.
std::string Linha(const std::string& texto, const std::string& chave) {
    const size_t i = texto.find("\n" + chave);
    if (i == std::string::npos) return "(sem " + chave + ")";
    const size_t inicio = i + 1 + chave.size();
    return texto.substr(inicio, texto.find('\n', inicio) - inicio);
}

// A placeholder of dist/ left unfilled.
bool TemMarcador(const std::string& texto) { return std::regex_search(texto, std::regex("@[A-Z_]+@")); }

// An ERP installation with the built program in it, and a password file.
class Instalador : public ::testing::Test {
protected:
    Instalador() {
        Programa(programa);
        EscreverArquivo(senha, "s3gr3do\n");
        ::chmod(senha.c_str(), 0600);
    }

    static void Programa(const std::string& caminho) {
        fs::create_directories(fs::path(caminho).parent_path());
        fs::copy_file(REVORAR_PROGRAMA, caminho, fs::copy_options::overwrite_existing);
    }

    teste::Saida Instalar(const std::string& argumentos) {
        return Rodar(Citar(REVORAR_FONTE "/scripts/install-service") + " " + argumentos + " --dest " +
                     Citar(destino.Caminho()));
    }

    PastaTemporaria raiz, destino;
    const std::string programa = raiz / "erp/Sistema/velmoraRevorarOZO";
    const std::string senha = raiz / "senha";
};

TEST_F(Instalador, EntradaDeInicioValidaParaODesktop) {
    const std::string comBrancos = raiz / "Arquivos de Programas/ERP/velmoraRevorarOZO";
    Programa(comBrancos);
    struct Caso {
        std::string argumentos, exec;
        std::string agora;  // the hint's command that starts it now
    } casos[] = {
        {"autostart " + Citar(programa) + " --password-file " + Citar(senha),
         "env ISC_PASSWORD_FILE=" + senha + " " + programa, "ISC_PASSWORD_FILE='" + senha + "' '" + programa + "' &"},
        {"autostart " + Citar(programa), programa, "'" + programa + "' &"},
        {"autostart " + Citar(comBrancos), "\"" + comBrancos + "\"", "'" + comBrancos + "' &"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.argumentos);
        const teste::Saida s = Instalar(c.argumentos);
        ASSERT_EQ(s.status, 0) << s.texto;
        const std::string arquivo = destino / "velmoraRevorarOZO.desktop";
        const teste::Saida v = Rodar("desktop-file-validate " + Citar(arquivo));
        EXPECT_EQ(v.status, 0) << v.texto;
        EXPECT_EQ(v.texto, "");
        const std::string entrada = LerArquivo(arquivo);
        EXPECT_EQ(Linha(entrada, "Exec="), c.exec);
        EXPECT_NE(s.texto.find("Para iniciá-lo agora: " + c.agora + "\n"), std::string::npos) << s.texto;
        EXPECT_FALSE(TemMarcador(entrada)) << entrada;
    }
}

TEST_F(Instalador, UnidadesDoSystemdValidas) {
    PastaTemporaria runtime;  // systemd-analyze --user wants a runtime folder
    const std::string comBrancos = raiz / "Arquivos de Programas/ERP/velmoraRevorarOZO";
    Programa(comBrancos);
    struct Caso {
        std::string argumentos, verificar;
        std::vector<std::pair<std::string, std::string>> linhas;
    } casos[] = {
        {"user " + Citar(programa) + " --password-file " + Citar(senha),
         "--user",
         {{"ExecStart=", programa},
          {"Environment=ISC_PASSWORD_FILE=", senha},
          {"WantedBy=", "graphical-session.target"}}},
        {"user " + Citar(comBrancos), "--user", {{"ExecStart=", "\"" + comBrancos + "\""}}},
        {"system " + Citar(programa) + " --user daemon --password-file " + Citar(senha),
         "",
         {{"ExecStart=", programa + " --servico"},
          {"Type=", "notify"},
          {"NotifyAccess=", "main"},
          {"WatchdogSec=", "10min"},
          {"User=", "daemon"},
          {"LoadCredential=", "isc_password:" + senha},
          {"ReadWritePaths=", "\"" + raiz / "erp" + "\""},
          {"ProtectHome=", "yes"},
          {"Restart=", "on-failure"},
          {"RestartPreventExitStatus=", "2"}}},
        {"system " + Citar(comBrancos) + " --user daemon --erp-folder " + Citar(raiz / "Arquivos de Programas") +
             " --erp-folder " + Citar(raiz / "erp"),
         "",
         {{"ExecStart=", "\"" + comBrancos + "\" --servico"},
          {"ReadWritePaths=", "\"" + raiz / "Arquivos de Programas" + "\" \"" + raiz / "erp" + "\""}}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.argumentos);
        const teste::Saida s = Instalar(c.argumentos);
        ASSERT_EQ(s.status, 0) << s.texto;
        const std::string arquivo = destino / "velmoraRevorarOZO.service";
        const teste::Saida v = Rodar("XDG_RUNTIME_DIR=" + Citar(runtime.Caminho()) + " systemd-analyze " + c.verificar +
                                     " verify " + Citar(arquivo));
        EXPECT_EQ(v.status, 0) << v.texto;
        EXPECT_EQ(v.texto.find("velmoraRevorarOZO"), std::string::npos) << v.texto;  // not even a warning
        const std::string unidade = LerArquivo(arquivo);
        for (const auto& [chave, valor] : c.linhas) EXPECT_EQ(Linha(unidade, chave), valor);
        EXPECT_FALSE(TemMarcador(unidade)) << unidade;
        EXPECT_EQ(unidade.find("QT_QPA_PLATFORM"), std::string::npos);  // the service needs no Qt platform
        if (c.linhas.size() == 1) {                                     // no password file: no line for it
            EXPECT_EQ(unidade.find("ISC_PASSWORD_FILE"), std::string::npos);
            EXPECT_EQ(unidade.find("LoadCredential"), std::string::npos);
        }
    }
}

TEST_F(Instalador, RecusasDoInstalador) {
    const std::string estranho = raiz / "100%/velmoraRevorarOZO";
    Programa(estranho);
    const std::string aberta = raiz / "aberta";
    EscreverArquivo(aberta, "s3gr3do\n");
    ::chmod(aberta.c_str(), 0644);
    struct Caso {
        std::string argumentos, mensagem;
        int status;
    } casos[] = {
        {"user " + Citar(programa) + " --password-file " + Citar(aberta), "pode ser lido por outros; chmod 600", 1},
        {"autostart " + Citar(estranho), "que o formato do arquivo leria errado", 1},
        {"system " + Citar(programa), "--user NOME diz qual conta roda o monitor", 1},
        {"system " + Citar(programa) + " --user nao-existe-ninguem", "não existe o usuário nao-existe-ninguem", 1},
        {"autostart " + Citar(raiz / "nao-existe"), "não é um arquivo executável", 1},
        {"servico " + Citar(programa), "Instala uma das três formas", 2},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.argumentos);
        const teste::Saida s = Instalar(c.argumentos);
        EXPECT_EQ(s.status, c.status) << s.texto;
        EXPECT_NE(s.texto.find(c.mensagem), std::string::npos) << s.texto;
    }
    EXPECT_TRUE(fs::is_empty(destino.Caminho()));
    // Asked for, the usage is no refusal: standard output and success.
    const teste::Saida ajuda = Rodar(Citar(REVORAR_FONTE "/scripts/install-service") + " --help 2>/dev/null");
    EXPECT_EQ(ajuda.status, 0);
    EXPECT_TRUE(ajuda.texto.starts_with("Instala uma das três formas")) << ajuda.texto;
}

// scripts/demo, copied into a tree of its own whose scripts/setup only
// leaves a mark: run while the monitor of the demo laid out there runs.
TEST(Demonstracao, RecusadaEnquantoOMonitorDaDemoRoda) {
    PastaTemporaria raiz, runtime;
    fs::create_directories(raiz / "scripts");
    fs::copy_file(REVORAR_FONTE "/scripts/demo", raiz / "scripts/demo");
    EscreverArquivo(raiz / "scripts/setup", "#!/bin/sh\ntouch \"$(dirname \"$0\")/../setup-rodou\"\nexit 1\n");
    ::chmod((raiz / "scripts/setup").c_str(), 0755);

    const std::string demo = raiz / "build/demo";
    const std::string programa = demo + "/Sistema/velmoraRevorarOZO";
    fs::create_directories(demo + "/Sistema/Excel");
    fs::create_directories(demo + "/Dados");
    fs::copy_file(REVORAR_PROGRAMA, programa);
    {
        teste::BancoTeste banco;
        banco.FecharConexao();
        fs::copy_file(banco.Arquivo(), demo + "/Dados/DEMO.FDB");
    }
    EscreverArquivo(demo + "/Sistema/velmoraempresa.ini",
                    "[IniServidor]\r\nnomearquivo=" + demo + "/Config/Servidor.ini\r\n");
    EscreverArquivo(demo + "/Config/Servidor.ini",
                    "[Database]\r\nServidor=\r\npath=" + demo + "/Dados/\r\nname=DEMO.FDB\r\n");
    EscreverArquivo(demo + "/Sistema/DebugarRastel.tmp", "");
    EscreverArquivo(demo + "/ftp/relatorios/Produtos para Venda.xls", "publicado antes");

    const std::vector<std::string> ambiente = {"QT_QPA_PLATFORM=offscreen", "ISC_USER=sysdba",
                                               "ISC_PASSWORD=", "XDG_RUNTIME_DIR=" + runtime.Caminho()};
    const auto rodarDemo = [&] {
        return Rodar("XDG_RUNTIME_DIR=" + Citar(runtime.Caminho()) + " " + Citar(raiz / "scripts/demo"));
    };
    const auto listagem = [&] {
        std::string r;
        for (const auto& e : fs::recursive_directory_iterator(demo)) r += e.path().string() + "\n";
        return r;
    };
    struct stat original {};
    ASSERT_EQ(::stat((demo + "/Dados/DEMO.FDB").c_str(), &original), 0);

    struct Caso {
        const char* nome;
        std::string programa, mensagem;
    } casos[] = {
        {"o monitor da demo", programa, "demo: o monitor da demo ainda está rodando (processo "},
        {"outro monitor", raiz / "outro/velmoraRevorarOZO",
         "demo: um monitor velmora Revorar OZO já está rodando para este usuário (processo "},
    };
    // The other monitor runs on the same database, once the demo's has ended.
    fs::create_directories(raiz / "outro");
    fs::copy_file(REVORAR_PROGRAMA, raiz / "outro/velmoraRevorarOZO");
    fs::copy_file(demo + "/Sistema/velmoraempresa.ini", raiz / "outro/velmoraempresa.ini");
    EscreverArquivo(raiz / "outro/DebugarRastel.tmp", "");
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        teste::ProcessoFilho monitor({c.programa}, {.ambiente = ambiente});
        ASSERT_TRUE(monitor.EsperarTexto("Monitoramento iniciado", 30)) << monitor.Saida();
        const std::string antes = listagem();
        const teste::Saida s = rodarDemo();
        EXPECT_EQ(s.status, 1) << s.texto;
        EXPECT_NE(s.texto.find(c.mensagem + std::to_string(monitor.Pid())), std::string::npos) << s.texto;
        EXPECT_NE(s.texto.find("demo: nada foi mudado em " + demo + "."), std::string::npos) << s.texto;
        EXPECT_FALSE(fs::exists(raiz / "setup-rodou"));  // stopped before building anything
        EXPECT_EQ(listagem(), antes);
        struct stat agora {};
        ASSERT_EQ(::stat((demo + "/Dados/DEMO.FDB").c_str(), &agora), 0);
        EXPECT_EQ(agora.st_ino, original.st_ino);  // the same database file, not a new one
        EXPECT_EQ(LerArquivo(demo + "/ftp/relatorios/Produtos para Venda.xls"), "publicado antes");
        monitor.Sinal(SIGTERM);
        EXPECT_TRUE(monitor.Aguardar(10).has_value());
    }

    // With no monitor left, the demo goes on to its build step.
    rodarDemo();
    EXPECT_TRUE(fs::exists(raiz / "setup-rodou"));
}

// scripts/demo twice, as a user runs it, in a tree of its own (the built
// program in place, scripts/setup a no-op): the lines it prints make a
// report due at once, which the next pass publishes, and change a report
// with isql-fb while the monitor runs, which the next pass fails; a second
// run keeps the installation, so its first pass fails the report again.
// Between the runs the FTP port is first held by another program, which the
// demo says and does not take for its server, then by the demo's server
// started by hand with the line it printed, which it uses, naming its pid.
TEST(Demonstracao, SegundaVezMantemORelatorioMudadoComIsql) {
    PastaTemporaria raiz, runtime;
    for (const char* arquivo :
         {"scripts/demo", "demo/gerar_dados.py", "demo/servidor_ftp.py", "demo/velmoraAtualizador",
          "tests/fixtures/erp_schema.sql", "tests/fixtures/catalogo.sql"}) {
        fs::create_directories(fs::path(raiz / arquivo).parent_path());
        fs::copy_file(std::string(REVORAR_FONTE "/") + arquivo, raiz / arquivo);
    }
    fs::create_directories(raiz / "build/app");
    fs::copy_file(REVORAR_PROGRAMA, raiz / "build/app/velmoraRevorarOZO");
    EscreverArquivo(raiz / "scripts/setup", "#!/bin/sh\n[ \"$1\" = --programa ] || exit 1\n");
    ::chmod((raiz / "scripts/setup").c_str(), 0755);

    // A pass soon after start-up; the passes themselves keep their 3-second waits.
    const teste::OpcoesProcesso opcoes{
        .ambiente = {"QT_QPA_PLATFORM=offscreen", "REVORAR_INTERVALO_MS=500", "XDG_RUNTIME_DIR=" + runtime.Caminho()}};
    const std::string falha = "Envio do relatório 2 ('Vendas por Produto')";
    const std::string cliente = "Envio do relatório 1 ('Vendas por Cliente'): arquivo";
    const auto encerrar = [](teste::ProcessoFilho& demo) {
        ::kill(-demo.Pid(), SIGTERM);  // Ctrl+C's reach: the script, its FTP server and the monitor
        return demo.Aguardar(20).has_value();
    };
    // The line of the closing lines that holds `trecho`, without its indent.
    const auto linha = [](const std::string& saida, const std::string& trecho) {
        const size_t meio = saida.find(trecho);
        if (meio == std::string::npos) return std::string();
        const size_t inicio = saida.rfind('\n', meio) + 1;
        const std::string l = saida.substr(inicio, saida.find('\n', meio) - inicio);
        return l.substr(l.find_first_not_of(' '));
    };
    const auto pidImpresso = [](const std::string& saida, const std::string& antes) {
        const size_t p = saida.find(antes);
        return p == std::string::npos ? -1 : std::atoi(saida.c_str() + p + antes.size());
    };

    std::string linhaServidor;
    {
        teste::ProcessoFilho demo({raiz / "scripts/demo"}, opcoes);
        ASSERT_TRUE(demo.EsperarTexto("Monitoramento iniciado", 120)) << demo.Saida();
        EXPECT_NE(demo.Saida().find("demo: criando o banco de dados da demo"), std::string::npos);
        const std::string saida = demo.Saida();
        // Every path in the closing lines is absolute.
        EXPECT_EQ(saida.find(" demo/servidor_ftp.py"), std::string::npos) << saida;
        // The pid it names is its FTP server's.
        const int pid = pidImpresso(saida, "senha demo, processo ");
        EXPECT_NE(Rodar("cat /proc/" + std::to_string(pid) + "/cmdline").texto.find("servidor_ftp.py"),
                  std::string::npos)
            << saida;
        const std::string devido = linha(saida, "echo \"update tab_relatorio set dh_proxima_public");
        const std::string errada = linha(saida, "echo \"update tab_relatorio set ds_senha_ftp");
        linhaServidor = linha(saida, "/usr/bin/python3 ");
        const std::string testar = linha(saida, "--testar 1");
        ASSERT_FALSE(devido.empty() || errada.empty() || linhaServidor.empty() || testar.empty()) << saida;
        // The first pass publishes all three, fine.
        ASSERT_TRUE(demo.EsperarTexto(falha + ": arquivo", 90)) << demo.Saida();
        ASSERT_TRUE(demo.EsperarTexto(cliente, 10)) << demo.Saida();

        // The destination checked while the monitor runs, as printed: no lock, the database shared.
        const teste::Saida conferido = Rodar(testar + " 2>&1");
        EXPECT_EQ(conferido.status, 0) << conferido.texto;
        EXPECT_NE(conferido.texto.find("Destino conferido"), std::string::npos) << conferido.texto;

        // Due at once, as printed: the next pass publishes it again.
        const teste::Saida agora = Rodar(devido + " 2>&1");
        EXPECT_EQ(agora.status, 0) << agora.texto;
        bool deNovo = false;
        for (int vez = 0; vez < 600 && !deNovo; ++vez) {
            const std::string s = demo.Saida();
            deNovo = s.find(cliente, s.find(cliente) + 1) != std::string::npos;
            if (!deNovo) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        EXPECT_TRUE(deNovo) << demo.Saida();
        // A pass works on the rows as it read them at its start, so the
        // change goes in after that upload: a later pass reads it.
        const teste::Saida isql = Rodar(errada + " 2>&1");  // as printed, while the monitor runs
        EXPECT_EQ(isql.status, 0) << isql.texto;
        EXPECT_EQ(isql.texto, "");
        EXPECT_TRUE(demo.EsperarTexto("recusou o usuário ou a senha", 60)) << demo.Saida();
        EXPECT_TRUE(encerrar(demo)) << demo.Saida();
    }
    // The script can end a moment before its monitor (slower to leave under
    // the sanitizers), whose lock would then refuse the second run.
    const std::string trava = "flock -n '" + runtime.Caminho() + "/velmora Revorar OZO.lock' true";
    for (int vez = 0; vez < 200 && Rodar(trava).status != 0; ++vez)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const int porta = std::stoi(LerArquivo(raiz / "build/demo/ftp.porta"));
    {
        // Another program on the demo's port: said, nothing started.
        teste::ProcessoFilho outro({"/usr/bin/python3", "-c",
                                    "import socket, time\ns = socket.socket()\n"
                                    "s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)\n"
                                    "s.bind(('127.0.0.1', " +
                                        std::to_string(porta) + "))\ns.listen()\ntime.sleep(120)\n"});
        ASSERT_TRUE(teste::EsperarPorta(porta, 10));
        const teste::Saida s =
            Rodar("XDG_RUNTIME_DIR=" + Citar(runtime.Caminho()) + " " + Citar(raiz / "scripts/demo"));
        EXPECT_EQ(s.status, 1) << s.texto;
        EXPECT_NE(s.texto.find("demo: a porta " + std::to_string(porta) +
                               ", que os relatórios da demo usam para o servidor FTP, está ocupada por outro programa\n"
                               "      (processo " +
                               std::to_string(outro.Pid()) + ": /usr/bin/python3 -c "),
                  std::string::npos)
            << s.texto;
        EXPECT_EQ(s.texto.find("Monitoramento iniciado"), std::string::npos) << s.texto;
    }
    // The demo's server started by hand with the printed line: used as it is.
    ASSERT_TRUE(linhaServidor.ends_with(" &")) << linhaServidor;
    teste::ProcessoFilho servidor({"/bin/bash", "-c", "exec " + linhaServidor.substr(0, linhaServidor.size() - 2)});
    ASSERT_TRUE(teste::EsperarPorta(porta, 10));
    {
        teste::ProcessoFilho demo({raiz / "scripts/demo"}, opcoes);
        ASSERT_TRUE(demo.EsperarTexto("Monitoramento iniciado", 60)) << demo.Saida();
        const std::string saida = demo.Saida();
        EXPECT_NE(saida.find("demo: usando a instalação em " + raiz / "build/demo"), std::string::npos) << saida;
        EXPECT_EQ(saida.find("demo: criando o banco de dados da demo"), std::string::npos);
        EXPECT_NE(saida.find("demo: o servidor FTP da demo já está rodando na porta " + std::to_string(porta) +
                             " (processo " + std::to_string(servidor.Pid()) + "); ele é usado como está"),
                  std::string::npos)
            << saida;
        EXPECT_EQ(pidImpresso(saida, "senha demo, processo "), servidor.Pid()) << saida;
        EXPECT_NE(saida.find("(kill " + std::to_string(servidor.Pid()) + ")"), std::string::npos) << saida;
        EXPECT_TRUE(demo.EsperarTexto(falha, 60)) << demo.Saida();  // still the wrong password
        EXPECT_TRUE(encerrar(demo)) << demo.Saida();
    }
    EXPECT_TRUE(servidor.Vivo());  // not the demo's to end
}

}  // namespace
}  // namespace revorar
