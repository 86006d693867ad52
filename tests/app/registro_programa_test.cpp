// The real program's log file: every line it writes to standard error, and
// nothing else, with the FTP password a report holds never in it, and a
// database message of several lines on one line, as on standard error.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "instalacao_teste.h"
#include "processo.h"
#include "processo_filho.h"
#include "servidor_ftp.h"

namespace revorar {
namespace {

namespace fs = std::filesystem;

// The lines that start with the log's time stamp (Qt's own warnings do not).
std::vector<std::string> LinhasDoRegistro(const std::string& texto) {
    static const std::regex carimbo(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d .*)");
    std::vector<std::string> r;
    std::istringstream in(texto);
    for (std::string l; std::getline(in, l);)
        if (std::regex_match(l, carimbo)) r.push_back(l);
    return r;
}

TEST(RegistroDoPrograma, OArquivoTemAsLinhasDaSaidaDeErroSemASenha) {
    teste::InstalacaoTeste inst;
    teste::PastaTemporaria runtime, estado;
    fs::copy_file(REVORAR_PROGRAMA, inst.Programa(), fs::copy_options::overwrite_existing);
    fs::permissions(inst.Programa(), fs::perms::owner_all);
    teste::EscreverArquivo(inst.pasta / "Sistema/DebugarRastel.tmp", "");  // no update step
    fs::create_directories(inst.pasta / "Sistema/Excel");
    teste::ServidorFtp ftp;
    fs::create_directories(ftp.Raiz() + "/relatorios");
    const std::string senha = ftp.Config().senha;  // the password the tests plant

    auto relatorio = [&](int id, const std::string& nome, int tipo, const std::string& usuario) {
        return "insert into tab_relatorio (id_relatorio, nm_relatorio, st_ativo, id_tp_relatorio, "
               "qt_meses_publicacao, ho_publicacao, ds_pasta_ftp, ds_servidor_ftp, no_porta_ftp, ds_usuario_ftp, "
               "ds_senha_ftp, dh_proxima_public) values (" +
               std::to_string(id) + ", '" + nome + "', 'S', " + std::to_string(tipo) +
               ", 1, '08:00', 'relatorios', '127.0.0.1', " + std::to_string(ftp.Porta()) + ", '" + usuario + "', '" +
               senha + "', '2024-01-01 00:00:00');\n";
    };
    inst.banco.Executar(
        "insert into tab_parametro (id_parametro, nm_empresa, fm_mascara_quantidade, fm_mascara_valor) "
        "values (1, 'Velmora', '#,##0.000', '#,##0.00');\n"
        // Field code 99 has no catalogue row: the database refuses the statement.
        "insert into tab_relatorio_coluna (id_relatorio_coluna, id_relatorio, id_relatorio_campo, no_coluna) "
        "values (1, 3, 99, 1);\n" +
        relatorio(1, "Publicado", 2, ftp.Config().usuario) + relatorio(2, "Login recusado", 2, "intruso") +
        relatorio(3, "Vendas recusadas", 1, ftp.Config().usuario));
    inst.banco.FecharConexao();  // the embedded engine holds the file for one process

    teste::ProcessoFilho programa(
        inst.Programa(), {"QT_QPA_PLATFORM=offscreen", "REVORAR_INTERVALO_MS=200", "ISC_USER=sysdba", "ISC_PASSWORD=",
                          "XDG_RUNTIME_DIR=" + runtime.Caminho(), "XDG_STATE_HOME=" + estado.Caminho()});
    for (const char* trecho :
         {"Envio do relatório 1 ('Publicado')", "Envio do relatório 2 ('Login recusado')",
          "Relatório 'Vendas recusadas': O banco de dados recusou o comando SQL (detalhe: Dynamic SQL Error"})
        ASSERT_TRUE(programa.EsperarTexto(trecho, 60)) << trecho << "\n" << programa.Saida();
    programa.Sinal(SIGTERM);
    ASSERT_TRUE(programa.Aguardar(10).has_value()) << programa.Saida();

    const std::string arquivo = estado / "velmora/velmoraRevorarOZO.log";
    const std::string registro = teste::LerArquivo(arquivo);
    const std::vector<std::string> linhas = LinhasDoRegistro(programa.Saida());
    ASSERT_GT(linhas.size(), 4u);
    EXPECT_EQ(LinhasDoRegistro(registro), linhas);
    std::istringstream in(registro);
    for (std::string l; std::getline(in, l);) EXPECT_NE(std::find(linhas.begin(), linhas.end(), l), linhas.end()) << l;

    EXPECT_TRUE(fs::exists(ftp.Raiz() + "/relatorios/Publicado.xls"));  // the password was used
    for (const std::string& segredo : {senha, std::string("s3nh@"), std::string("s3nh%40")})
        EXPECT_EQ(registro.find(segredo), std::string::npos) << segredo;
    const auto recusa = std::find_if(linhas.begin(), linhas.end(), [](const std::string& l) {
        return l.find("Relatório 'Vendas recusadas': O banco de dados recusou o comando SQL") != std::string::npos;
    });
    ASSERT_NE(recusa, linhas.end());
    EXPECT_NE(recusa->find("(detalhe: Dynamic SQL Error -SQL error code = -104 -Token unknown"), std::string::npos)
        << *recusa;
}

}  // namespace
}  // namespace revorar
