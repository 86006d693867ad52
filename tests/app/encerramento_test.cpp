// The real program, offscreen, told to stop at the moments that used to
// hold it: an upload to a server that never answers (from the greeting on,
// or once it has the workbook's bytes), the 3-second wait, a
// statement that runs for minutes. Each of these lasts far longer than the
// stop may take, so only the cancel can end it: the program must end within
// 1.5 s, with status 0 and without the forced end, leave the report due with
// its old stamps and no temporary file in Excel/. Also: a database server
// that freezes, and a standard error nobody reads.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <thread>

#include "instalacao_teste.h"
#include "ouvinte_mudo.h"
#include "pasta_temporaria.h"
#include "processo.h"
#include "processo_filho.h"
#include "relatorio_lento.h"
#include "servidor_ftp.h"

namespace revorar {
namespace {

namespace fs = std::filesystem;
using teste::ProcessoFilho;

// What the program logs when the stop did not end it and it ended itself.
constexpr const char* kForcadoPorTempo = "O encerramento não terminou a tempo";
constexpr const char* kPublicacaoNaoSaiu = "A publicação não terminou a tempo";
constexpr const char* kSegundoSinal = "Segundo sinal de encerramento";

bool Contem(const std::string& texto, const char* trecho) { return texto.find(trecho) != std::string::npos; }

// Sends the signals and returns the exit status within `segundos` of the first.
std::optional<int> SinalEFim(ProcessoFilho& programa, const std::vector<int>& sinais, double segundos) {
    for (int s : sinais) programa.Sinal(s);
    return programa.Aguardar(segundos);
}

class Encerramento : public ::testing::Test {
protected:
    Encerramento() {
        fs::copy_file(REVORAR_PROGRAMA, inst.Programa(), fs::copy_options::overwrite_existing);
        fs::permissions(inst.Programa(), fs::perms::owner_all);
        // The update step is not what these tests are about.
        teste::EscreverArquivo(inst.pasta / "Sistema/DebugarRastel.tmp", "");
        fs::create_directories(inst.pasta / "Sistema/Excel");
        fs::create_directories(runtime.Caminho());
    }

    std::unique_ptr<ProcessoFilho> Iniciar(std::vector<std::string> ambiente = {}, int erro = -1) {
        inst.banco.FecharConexao();  // the embedded engine holds the file for one process
        for (std::string v : {"QT_QPA_PLATFORM=offscreen", "REVORAR_INTERVALO_MS=200", "ISC_USER=sysdba"})
            ambiente.push_back(v);
        ambiente.push_back("XDG_RUNTIME_DIR=" + runtime.Caminho());
        ambiente.push_back("XDG_STATE_HOME=" + estado.Caminho());
        if (!std::any_of(ambiente.begin(), ambiente.end(),
                         [](const std::string& v) { return v.starts_with("ISC_PASSWORD="); }))
            ambiente.push_back("ISC_PASSWORD=");
        return std::make_unique<ProcessoFilho>(std::vector<std::string>{inst.Programa()},
                                               ProcessoFilho::Opcoes{.ambiente = ambiente, .erro = erro});
    }

    std::string Registro() const {
        const std::string arquivo = estado / "velmora/velmoraRevorarOZO.log";
        return fs::exists(arquivo) ? teste::LerArquivo(arquivo) : "";
    }

    void ServidorIni(const std::string& servidor, const std::string& pasta) {
        teste::EscreverArquivo(inst.IniServidor(),
                               "[Database]\r\nServidor=" + servidor + "\r\npath=" + pasta + "/\r\nname=erp.fdb\r\n");
    }

    void InserirProdutos(int porta, const std::string& proxima) {
        inst.banco.Executar(
            "insert into tab_relatorio (id_relatorio, nm_relatorio, st_ativo, id_tp_relatorio, ho_publicacao, "
            "ds_pasta_ftp, ds_servidor_ftp, no_porta_ftp, ds_usuario_ftp, ds_senha_ftp, dh_proxima_public) values "
            "(1, 'Produtos para Venda', 'S', 2, '08:00', 'relatorios', '127.0.0.1', " +
            std::to_string(porta) + ", 'u', 's', '" + proxima + "')");
    }

    std::string Carimbos() {
        return inst.banco.Texto(
            "select coalesce(cast(dh_proxima_public as varchar(30)), '') || '|' || "
            "coalesce(cast(dh_ultima_public as varchar(30)), '') from tab_relatorio "
            "where id_relatorio = 1");
    }

    // Entries of Excel/ that are not a finished workbook.
    std::vector<std::string> Temporarios() const {
        std::vector<std::string> r;
        for (const auto& e : fs::directory_iterator(inst.pasta / "Sistema/Excel")) {
            const std::string nome = e.path().filename();
            if (nome.starts_with(".") || !nome.ends_with(".xls")) r.push_back(nome);
        }
        return r;
    }

    teste::InstalacaoTeste inst;
    teste::PastaTemporaria runtime, estado;
};

TEST_F(Encerramento, UmSinalEmQualquerMomentoTerminaLogoSemPerderORelatorio) {
    // An FTP server that accepts and never answers, new for every case.
    std::unique_ptr<teste::OuvinteMudo> mudo;
    // One that takes the workbook's bytes and then never answers.
    std::unique_ptr<teste::ServidorFtp> calado;
    using Momento = std::function<bool(ProcessoFilho&)>;
    const auto depoisDe = [](const char* linha, double folga) -> Momento {
        return [=](ProcessoFilho& p) {
            const bool visto = p.EsperarTexto(linha, 30);
            std::this_thread::sleep_for(std::chrono::duration<double>(folga));
            return visto;
        };
    };
    struct Caso {
        const char* nome;
        std::function<void()> preparar;
        Momento momento;
        std::vector<int> sinais;
    } casos[] = {
        {"envio a um servidor que não responde",
         [&] { InserirProdutos(mudo->Porta(), "2024-01-01 00:00:00"); },
         [&](ProcessoFilho&) { return mudo->EsperarConexao(30); },
         {SIGTERM}},
        {"servidor que cala depois dos dados",
         [&] {
             // The server's process must not inherit the engine's hold on the database.
             inst.banco.FecharConexao();
             calado = std::make_unique<teste::ServidorFtp>(
                 teste::ServidorFtp::Opcoes{.usuario = "u", .senha = "s", .calarDepoisDosDados = true});
             fs::create_directories(calado->Raiz() + "/relatorios");
             InserirProdutos(calado->Porta(), "2024-01-01 00:00:00");
         },
         [&](ProcessoFilho&) {
             for (int i = 0; i < 300; ++i) {
                 const std::vector<std::string> verbos = calado->Verbos(false);
                 if (std::find(verbos.begin(), verbos.end(), "STOR") != verbos.end()) {
                     // The bytes are sent and the wait for the 226 has begun.
                     std::this_thread::sleep_for(std::chrono::seconds(1));
                     return true;
                 }
                 std::this_thread::sleep_for(std::chrono::milliseconds(100));
             }
             return false;
         },
         {SIGTERM}},
        {"dois sinais seguidos",
         [&] { InserirProdutos(mudo->Porta(), "2024-01-01 00:00:00"); },
         [&](ProcessoFilho&) { return mudo->EsperarConexao(30); },
         {SIGTERM, SIGTERM}},
        {"espera de 3 segundos",
         [&] { InserirProdutos(mudo->Porta(), "2099-01-01 00:00:00"); },
         depoisDe("Monitoramento iniciado", 1.0),
         {SIGINT}},
        {"consulta demorada",
         [&] { teste::InserirRelatorioLento(inst.banco, mudo->Porta()); },
         depoisDe("gerando a planilha", 1.0),
         {SIGHUP}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        mudo = std::make_unique<teste::OuvinteMudo>();
        // Left by a run killed while saving: removed at start-up.
        teste::EscreverArquivo(inst.pasta / "Sistema/Excel/.~Produtos para Venda.xls.0badcafe.tmp", "meia");
        inst.banco.Executar("delete from tab_relatorio");
        c.preparar();
        const std::string antes = Carimbos();
        auto programa = Iniciar();
        ASSERT_TRUE(c.momento(*programa)) << programa->Saida();
        const std::optional<int> status = SinalEFim(*programa, c.sinais, 1.5);
        ASSERT_TRUE(status.has_value()) << "still running 1.5 s after the signal\n" << programa->Saida();
        EXPECT_EQ(*status, 0) << programa->Saida();
        const std::string saida = programa->Saida();
        // The signal by its name and what it means, in the log's language.
        const std::map<int, std::string> nomes = {{SIGTERM, "SIGTERM, pedido de término"},
                                                  {SIGINT, "SIGINT, interrupção pelo teclado"},
                                                  {SIGHUP, "SIGHUP, fim da sessão"}};
        EXPECT_TRUE(Contem(saida, ("Sinal de encerramento recebido (" + nomes.at(c.sinais[0]) + ")").c_str())) << saida;
        EXPECT_FALSE(Contem(saida, kForcadoPorTempo)) << saida;
        EXPECT_FALSE(Contem(saida, kPublicacaoNaoSaiu)) << saida;
        // Two signals sent at once may reach it as one.
        if (c.sinais.size() == 1) {
            EXPECT_FALSE(Contem(saida, kSegundoSinal)) << saida;
        }
        EXPECT_EQ(Carimbos(), antes);  // still due, old stamps
        EXPECT_EQ(Temporarios(), std::vector<std::string>{});
    }
}

TEST_F(Encerramento, FalhaNoInicioTerminaComStatus1) {
    teste::OuvinteMudo mudo;
    struct Caso {
        const char* nome;
        std::function<void()> preparar;
        const char* mensagem;
    } casos[] = {
        {"banco inalcançável",
         [&] { teste::EscreverArquivo(inst.IniServidor(), "[Database]\r\npath=/nao/existe/\r\nname=erp.fdb\r\n"); },
         "O Sistema não conseguiu conectar com a base de dados."},
        {"servidor do banco que aceita e não responde",
         [&] { ServidorIni("127.0.0.1/" + std::to_string(mudo.Porta()), "/dados"); },
         "ErroBanco: O servidor do banco de dados não respondeu em 2 s"},
        {"sem ini do servidor", [&] { fs::remove(inst.IniServidor()); },
         "Não foi encontrado o arquivo de inicialização"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        c.preparar();
        auto programa = Iniciar({"REVORAR_BANCO_CONEXAO_S=2"});
        const std::optional<int> status = programa->Aguardar(30);
        ASSERT_TRUE(status.has_value()) << programa->Saida();
        EXPECT_EQ(*status, 1);
        EXPECT_NE(programa->Saida().find(c.mensagem), std::string::npos) << programa->Saida();
    }
}

// A database server that stops answering in the middle of a pass (frozen
// with SIGSTOP): the monitor says so, again at every repetition (shortened
// here from a minute), and still ends when told to: after its short wait for
// the pass, or at once on a second signal.
TEST_F(Encerramento, ServidorDoBancoCongeladoEAvisadoEOProgramaAindaTermina) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to start a Firebird server of its own as the firebird user";
    teste::PastaTemporaria raiz;
    fs::permissions(raiz.Caminho(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                        fs::perms::others_read | fs::perms::others_exec);
    const teste::Saida inicio =
        teste::Rodar("'" + std::string(REVORAR_SERVIDOR_FB) + "' start '" + raiz.Caminho() + "/fb'");
    ASSERT_EQ(inicio.status, 0) << inicio.texto;
    int pid = 0, porta = 0;
    char senha[64] = {};
    ASSERT_EQ(std::sscanf(inicio.texto.c_str(), "%d %d %63s", &pid, &porta, senha), 3) << inicio.texto;
    struct Parar {
        std::string raiz;
        int pid;
        ~Parar() {
            ::kill(pid, SIGCONT);
            teste::Rodar("'" + std::string(REVORAR_SERVIDOR_FB) + "' stop '" + raiz + "/fb'");
        }
    } parar{raiz.Caminho(), pid};

    teste::OuvinteMudo ftp;
    InserirProdutos(ftp.Porta(), "2024-01-01 00:00:00");
    const std::string nome = teste::EntregarAoServidor(inst.banco, porta);
    ServidorIni("127.0.0.1/" + std::to_string(porta), fs::path(nome.substr(nome.find(':') + 1)).parent_path());
    const std::string aviso = "O banco de dados não responde há ";
    struct Caso {
        const char* nome;
        std::vector<int> sinais;
        double limite;           // seconds from the last signal to the end
        const char* linhaDoFim;  // the forced end's own line
    } casos[] = {
        {"um sinal: a publicação tem seu prazo", {SIGTERM}, 3.0, kPublicacaoNaoSaiu},
        {"segundo sinal: termina na hora", {SIGTERM, SIGTERM}, 1.0, kSegundoSinal},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        auto programa = Iniciar(
            {"ISC_PASSWORD=" + std::string(senha), "REVORAR_BANCO_LIMITE_S=2", "REVORAR_REPETICAO_AVISO_MS=1500"});
        ASSERT_TRUE(programa->EsperarTexto("Monitoramento iniciado", 30)) << programa->Saida();
        std::this_thread::sleep_for(std::chrono::milliseconds(800));  // the pass waits its 3 s
        ::kill(pid, SIGSTOP);
        // The note comes again, each time with the longer wait.
        std::vector<int> segundos;
        const auto fim = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (segundos.size() < 3 && std::chrono::steady_clock::now() < fim) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            segundos.clear();
            const std::string saida = programa->Saida();
            for (size_t p = saida.find(aviso); p != std::string::npos; p = saida.find(aviso, p + 1))
                segundos.push_back(std::atoi(saida.c_str() + p + aviso.size()));
        }
        ASSERT_EQ(segundos.size(), 3u) << programa->Saida();
        EXPECT_GE(segundos[0], 2);
        EXPECT_LT(segundos[0], segundos[1]);
        EXPECT_LT(segundos[1], segundos[2]);
        EXPECT_TRUE(Contem(programa->Saida(), "s; a publicação continua quando ele responder")) << programa->Saida();

        programa->Sinal(c.sinais[0]);
        for (size_t i = 1; i < c.sinais.size(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            programa->Sinal(c.sinais[i]);
        }
        const std::optional<int> status = programa->Aguardar(c.limite);
        ::kill(pid, SIGCONT);
        ASSERT_TRUE(status.has_value()) << programa->Saida();
        EXPECT_EQ(*status, 0);
        EXPECT_TRUE(Contem(programa->Saida(), c.linhaDoFim)) << programa->Saida();
        EXPECT_FALSE(Contem(programa->Saida(), kForcadoPorTempo)) << programa->Saida();
    }
}

// Standard error is a pipe that is full and never read (a paused "| less",
// a stuck journal): the monitor starts and ends as usual, and its log file
// still gets every line.
TEST_F(Encerramento, SaidaDeErroQueNinguemLeNaoPrendeOPrograma) {
    int canal[2];
    ASSERT_EQ(::pipe2(canal, O_CLOEXEC | O_NONBLOCK), 0);
    const std::string bloco(4096, 'x');
    while (::write(canal[1], bloco.data(), bloco.size()) > 0) {
    }
    while (::write(canal[1], "x", 1) > 0) {
    }
    ASSERT_EQ(::fcntl(canal[1], F_SETFL, 0), 0);  // the program's writes block, as on a real pipe
    struct Fechar {
        int* fd;
        ~Fechar() {
            ::close(fd[0]);
            ::close(fd[1]);
        }
    } fechar{canal};

    teste::OuvinteMudo mudo;
    InserirProdutos(mudo.Porta(), "2024-01-01 00:00:00");
    auto programa = Iniciar({}, canal[1]);
    const auto fim = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!Contem(Registro(), "gerando a planilha") && std::chrono::steady_clock::now() < fim)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_TRUE(mudo.EsperarConexao(30)) << Registro();
    const std::optional<int> status = SinalEFim(*programa, {SIGTERM}, 5.0);
    ASSERT_TRUE(status.has_value()) << Registro();
    EXPECT_EQ(*status, 0);
    const std::string registro = Registro();
    for (const char* linha : {"Monitoramento iniciado", "gerando a planilha", "Sinal de encerramento recebido"})
        EXPECT_TRUE(Contem(registro, linha)) << linha << "\n" << registro;
    EXPECT_FALSE(Contem(registro, kForcadoPorTempo)) << registro;
    EXPECT_FALSE(Contem(registro, kPublicacaoNaoSaiu)) << registro;
}

}  // namespace
}  // namespace revorar
