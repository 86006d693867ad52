// The real program, offscreen, told to stop at the moments that used to
// hold it: an upload to a server that never answers, the 3-second wait, a
// long statement. It must end within 3 s with status 0, leave the report due
// with its old stamps and no temporary file in Excel/.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "instalacao_teste.h"
#include "ouvinte_mudo.h"
#include "processo.h"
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

    std::unique_ptr<ProcessoFilho> Iniciar() {
        inst.banco.FecharConexao();  // the embedded engine holds the file for one process
        return std::make_unique<ProcessoFilho>(
            inst.Programa(), std::vector<std::string>{"QT_QPA_PLATFORM=offscreen",
                                                      "XDG_RUNTIME_DIR=" + runtime.Caminho(),
                                                      "REVORAR_INTERVALO_MS=200", "ISC_USER=sysdba",
                                                      "ISC_PASSWORD="});
    }

    void InserirProdutos(int porta, const std::string& proxima) {
        inst.banco.Executar(
            "insert into tab_relatorio (id_relatorio, nm_relatorio, st_ativo, id_tp_relatorio, ho_publicacao, "
            "ds_pasta_ftp, ds_servidor_ftp, no_porta_ftp, ds_usuario_ftp, ds_senha_ftp, dh_proxima_public) values "
            "(1, 'Produtos para Venda', 'S', 2, '08:00', 'relatorios', '127.0.0.1', " +
            std::to_string(porta) + ", 'u', 's', '" + proxima + "')");
    }

    std::string Carimbos() {
        return inst.banco.Texto("select coalesce(cast(dh_proxima_public as varchar(30)), '') || '|' || "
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
        {"envio a um servidor que não responde", [&] { InserirProdutos(mudo->Porta(), "2024-01-01 00:00:00"); },
         [&](ProcessoFilho&) { return mudo->EsperarConexao(30); }, {SIGTERM}},
        {"dois sinais seguidos", [&] { InserirProdutos(mudo->Porta(), "2024-01-01 00:00:00"); },
         [&](ProcessoFilho&) { return mudo->EsperarConexao(30); }, {SIGTERM, SIGTERM}},
        {"espera de 3 segundos", [&] { InserirProdutos(mudo->Porta(), "2099-01-01 00:00:00"); },
         depoisDe("Monitoramento iniciado", 1.0), {SIGINT}},
        {"consulta demorada", [&] { teste::InserirRelatorioLento(inst.banco, mudo->Porta()); },
         depoisDe("gerando a planilha", 0.5), {SIGHUP}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        mudo = std::make_unique<teste::OuvinteMudo>();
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
    struct Caso {
        const char* nome;
        std::function<void()> preparar;
        const char* mensagem;
    } casos[] = {
        {"banco inalcançável",
         [&] { teste::EscreverArquivo(inst.IniServidor(), "[Database]\r\npath=/nao/existe/\r\nname=erp.fdb\r\n"); },
         "O Sistema não conseguiu conectar com a base de dados."},
        {"sem ini do servidor", [&] { fs::remove(inst.IniServidor()); },
         "Não foi encontrado o arquivo de inicialização"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        c.preparar();
        auto programa = Iniciar();
        const std::optional<int> status = programa->Aguardar(30);
        ASSERT_TRUE(status.has_value()) << programa->Saida();
        EXPECT_EQ(*status, 1);
        EXPECT_NE(programa->Saida().find(c.mensagem), std::string::npos) << programa->Saida();
    }
}

}  // namespace
}  // namespace revorar
