// The real program, offscreen, told to stop at the moments that used to
// hold it: an upload to a server that never answers, the 3-second wait, a
// long statement. It must end within 3 s with status 0, leave the report due
// with its old stamps and no temporary file in Excel/.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <thread>

#include "instalacao_teste.h"
#include "ouvinte_mudo.h"
#include "processo.h"
#include "processo_filho.h"
#include "relatorio_lento.h"

namespace revorar {
namespace {

namespace fs = std::filesystem;
using teste::ProcessoFilho;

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

    std::unique_ptr<ProcessoFilho> Iniciar(std::vector<std::string> ambiente = {}) {
        inst.banco.FecharConexao();  // the embedded engine holds the file for one process
        for (std::string v : {"QT_QPA_PLATFORM=offscreen", "REVORAR_INTERVALO_MS=200", "ISC_USER=sysdba"})
            ambiente.push_back(v);
        ambiente.push_back("XDG_RUNTIME_DIR=" + runtime.Caminho());
        if (!std::any_of(ambiente.begin(), ambiente.end(),
                         [](const std::string& v) { return v.starts_with("ISC_PASSWORD="); }))
            ambiente.push_back("ISC_PASSWORD=");
        return std::make_unique<ProcessoFilho>(std::vector<std::string>{inst.Programa()},
                                               ProcessoFilho::Opcoes{.ambiente = ambiente});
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
    teste::PastaTemporaria runtime;
};

TEST_F(Encerramento, UmSinalEmQualquerMomentoTerminaLogoSemPerderORelatorio) {
    // An FTP server that accepts and never answers, new for every case.
    std::unique_ptr<teste::OuvinteMudo> mudo;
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
         depoisDe("gerando a planilha", 0.5),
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
        for (int s : c.sinais) programa->Sinal(s);
        const std::optional<int> status = programa->Aguardar(3.0);
        ASSERT_TRUE(status.has_value()) << "still running 3 s after the signal\n" << programa->Saida();
        EXPECT_EQ(*status, 0) << programa->Saida();
        EXPECT_NE(programa->Saida().find("Sinal de encerramento recebido"), std::string::npos);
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
// with SIGSTOP): the monitor says so, and still ends when told to.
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
        ~Parar() { teste::Rodar("'" + std::string(REVORAR_SERVIDOR_FB) + "' stop '" + raiz + "/fb'"); }
    } parar{raiz.Caminho()};

    teste::OuvinteMudo ftp;
    InserirProdutos(ftp.Porta(), "2024-01-01 00:00:00");
    const std::string nome = teste::EntregarAoServidor(inst.banco, porta);
    ServidorIni("127.0.0.1/" + std::to_string(porta), fs::path(nome.substr(nome.find(':') + 1)).parent_path());
    auto programa = Iniciar({"ISC_PASSWORD=" + std::string(senha), "REVORAR_BANCO_LIMITE_S=2"});
    ASSERT_TRUE(programa->EsperarTexto("Monitoramento iniciado", 30)) << programa->Saida();
    std::this_thread::sleep_for(std::chrono::milliseconds(800));  // the pass waits its 3 s
    ::kill(pid, SIGSTOP);
    EXPECT_TRUE(programa->EsperarTexto("O banco de dados não responde há", 60)) << programa->Saida();
    programa->Sinal(SIGTERM);
    const std::optional<int> status = programa->Aguardar(6.0);
    ::kill(pid, SIGCONT);
    ASSERT_TRUE(status.has_value()) << programa->Saida();
    EXPECT_EQ(*status, 0);
}

}  // namespace
}  // namespace revorar
