// Passes of the publication cycle over the ERP database, with a recording
// panel, sheet builders that write a known file, and a real FTP server.
#include "ambiente_ciclo.h"
#include "db/erro_banco.h"
#include "entrega/canal_ftp.h"

namespace revorar {
namespace {

using namespace teste;
using Eventos = std::vector<std::string>;

DataHora DaquiAUmaHora() {
    return DataHora::DeTicks(RelogioSistema().Agora().Ticks() + 3600 * DataHora::kTicksPorSegundo);
}

class Ciclo : public CicloTeste {};

TEST_F(Ciclo, SemRelatorioAtivoAPassagemSoEsperaEAtualiza) {
    Inserir({.id = 1, .nome = "Desligado", .ativo = "N"});
    ciclo.Timer1Timer();
    EXPECT_EQ(painel.eventos, (Eventos{"situacao 1", "grade", "planilha ", "obs "}));
    EXPECT_EQ(relogio.esperas, std::vector<int>{3000});
    EXPECT_TRUE(geradores.chamadas.empty());
    EXPECT_EQ(Carimbo(1, "dh_proxima_public"), "");
}

TEST_F(Ciclo, RelatorioSemAgendaECarimbadoEPublicadoNaMesmaPassagem) {
    Inserir({.id = 1, .nome = "Produtos para Venda", .tipo = 2});
    ciclo.Timer1Timer();

    EXPECT_EQ(painel.eventos,
              (Eventos{"situacao 1", "planilha Produtos para Venda", "obs ", "mensagens", "situacao 2", "mensagens",
                       "situacao 3", "mensagens", "mensagens", "situacao 1", "grade", "planilha ", "obs "}));
    EXPECT_EQ(relogio.esperas, (std::vector<int>{3000, 3000}));
    ASSERT_EQ(geradores.chamadas.size(), 1u);
    EXPECT_EQ(geradores.chamadas[0].tipo, "produtos");
    EXPECT_EQ(LerArquivo(NoServidor("Produtos para Venda.xls")), "planilha de teste Produtos para Venda");
    EXPECT_EQ(Carimbo(1, "dh_proxima_public"), "22.03.2024 08:00:00");
    EXPECT_NE(Carimbo(1, "dh_ultima_public"), "");
}

// The products list is written under the report's own name, so a products
// report of any name is published (and not rebuilt every minute for nothing).
TEST_F(Ciclo, ListaDeProdutosComOutroNomeEPublicada) {
    Inserir({.id = 1, .nome = "Lista de preços", .tipo = std::nullopt, .proxima = "2024-03-21 08:00:00"});
    ciclo.Timer1Timer();
    ASSERT_EQ(geradores.chamadas.size(), 1u);
    EXPECT_EQ(geradores.chamadas[0].tipo, "produtos");
    EXPECT_EQ(geradores.chamadas[0].nome, "Lista de preços");
    EXPECT_TRUE(std::filesystem::exists(NoServidor("Lista de preços.xls")));
    EXPECT_EQ(painel.Notas(), Eventos{});
    EXPECT_EQ(Carimbo(1, "dh_proxima_public"), "22.03.2024 08:00:00");
}

TEST_F(Ciclo, RelatorioDeVendasRecebePeriodoEEmpresa) {
    relogio.agora = DataHora::De(2024, 3, 20, 14, 30);
    Inserir({.id = 3, .nome = "A trimestre", .tipo = 1, .meses = 3, .proxima = "2024-03-20 14:30:00", .empresa = 5});
    Inserir({.id = 4, .nome = "B mês corrente", .tipo = 1, .meses = 0, .proxima = "2024-03-01 00:00:00"});
    Inserir({.id = 5, .nome = "C sem meses", .tipo = 1});
    ciclo.Timer1Timer();

    ASSERT_EQ(geradores.chamadas.size(), 2u);
    const auto& a = geradores.chamadas[0];
    EXPECT_EQ(a.tipo, "vendas");
    EXPECT_EQ(a.id, 3);
    EXPECT_EQ(a.empresa, 5);
    EXPECT_EQ(a.inicio, DataHora::De(2023, 12, 1));
    EXPECT_EQ(a.fim, DataHora::De(2024, 3, 20));
    EXPECT_EQ(geradores.chamadas[1].id, 4);
    EXPECT_EQ(geradores.chamadas[1].inicio, DataHora::De(2024, 3, 1));
    // The failure's note, and again once the pass has ended: it stays until the next pass.
    EXPECT_EQ(painel.Notas(), (Eventos{"Faltou informar a qtde de meses para publicação",
                                       "Faltou informar a qtde de meses para publicação"}));
    EXPECT_EQ(Carimbo(3, "dh_proxima_public"), "21.03.2024 08:00:00");
    EXPECT_EQ(Carimbo(5, "dh_proxima_public"), "");  // not stamped either
}

TEST_F(Ciclo, ParametrosDeFtpIncompletos) {
    Inserir({.id = 1, .nome = "F1", .pasta = ""});
    Inserir({.id = 2, .nome = "F2", .servidor = std::nullopt});
    Inserir({.id = 3, .nome = "F3", .usuario = ""});
    Inserir({.id = 4, .nome = "F4", .senha = ""});
    Inserir({.id = 5, .nome = "F5", .porta = 0});
    Consulta q(banco.Con());
    q.Executar("update tab_relatorio set no_porta_ftp = null where id_relatorio = 5");
    q.CommitRetaining();
    Inserir({.id = 6, .nome = "F6 porta zero", .porta = 0});  // "0" is not empty
    ciclo.Timer1Timer();

    EXPECT_EQ(painel.Notas(), (Eventos{kMsgFaltouFtp, kMsgFaltouFtp, kMsgFaltouFtp, kMsgFaltouFtp, kMsgFaltouFtp,
                                       "Porta FTP inválida: 0", "Porta FTP inválida: 0"}));
    EXPECT_EQ(std::string(kMsgFaltouFtp), "Faltou informar os parâmetros para FTP");
    ASSERT_EQ(geradores.chamadas.size(), 1u);
    EXPECT_EQ(geradores.chamadas[0].nome, "F6 porta zero");
    for (int id = 1; id <= 5; ++id) EXPECT_EQ(Carimbo(id, "dh_proxima_public"), "") << id;
}

// A destination delivery refuses is refused before the sheet is built,
// with the note the upload gives it; the report stays due.
TEST_F(Ciclo, DestinoRecusadoNaoGeraPlanilha) {
    Inserir({.id = 1, .nome = "D1 http", .servidor = "http://127.0.0.1", .proxima = "2024-03-21 08:00:00"});
    Inserir({.id = 2, .nome = "D2 servidor", .proxima = "2024-03-21 08:00:00"});
    Inserir({.id = 3, .nome = "D3 pasta", .proxima = "2024-03-21 08:00:00"});
    Inserir({.id = 4, .nome = "D4 publica", .proxima = "2024-03-21 08:00:00"});
    Consulta q(banco.Con());
    q.Executar("update tab_relatorio set ds_servidor_ftp = '127.0.0.1' || ascii_char(10) where id_relatorio = 2");
    q.Executar("update tab_relatorio set ds_pasta_ftp = 'x' || ascii_char(13) || 'DELE y' where id_relatorio = 3");
    q.CommitRetaining();
    ciclo.Timer1Timer();

    EXPECT_EQ(painel.Notas(),
              (Eventos{"O relatório 'D1 http' tem em DS_SERVIDOR_FTP 'http://127.0.0.1', de um protocolo que o monitor "
                       "não conhece: escreva só o nome do servidor (FTP) ou comece por ftpes://, ftps://, sftp://, "
                       "mailto: ou file://. A planilha não foi enviada.",
                       "Servidor FTP inválido: '(caractere de controle)'. A planilha não foi enviada.",
                       "DS_PASTA_FTP contém um caractere de controle e foi recusado. A planilha não foi enviada.",
                       // the pass's last failure, shown again when it ends
                       "DS_PASTA_FTP contém um caractere de controle e foi recusado. A planilha não foi enviada."}));
    ASSERT_EQ(geradores.chamadas.size(), 1u);
    EXPECT_EQ(geradores.chamadas[0].nome, "D4 publica");
    for (int id = 1; id <= 3; ++id) EXPECT_EQ(Carimbo(id, "dh_proxima_public"), "21.03.2024 08:00:00") << id;
    EXPECT_EQ(Carimbo(4, "dh_proxima_public"), "22.03.2024 08:00:00");
    EXPECT_EQ(painel.Contar("situacao 2"), 1u);
}

// A builder that wrote nothing (a sales report without columns) sends
// nothing: not the workbook an earlier pass left under the report's name.
TEST_F(Ciclo, SemPlanilhaNovaNadaEEnviado) {
    Inserir({.id = 1, .nome = "Sem colunas", .tipo = 1, .meses = 1, .proxima = "2024-03-21 08:00:00"});
    EscreverArquivo(Local("Sem colunas"), "planilha do mês passado");
    geradores.vazios = {"Sem colunas"};
    ciclo.Timer1Timer();

    ASSERT_EQ(geradores.chamadas.size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(NoServidor("Sem colunas.xls")));
    EXPECT_TRUE(ftp->Comandos(false).empty());
    EXPECT_EQ(Carimbo(1, "dh_proxima_public"), "21.03.2024 08:00:00");
    EXPECT_EQ(painel.Contar("situacao 3"), 0u);
}

TEST_F(Ciclo, AgendaFuturaEsperaEUmRelatorioQueFalhaNaoParaOsOutros) {
    Inserir({.id = 1, .nome = "A falha", .proxima = "2024-03-21 07:00:00", .ultima = "2024-03-20 07:00:00"});
    Inserir({.id = 2, .nome = "B depois", .proxima = "2024-03-21 08:04:00"});  // one minute ahead
    Inserir({.id = 3, .nome = "C publica", .proxima = "2024-03-21 08:00:00"});
    geradores.falhar = {"A falha"};
    ciclo.Timer1Timer();

    EXPECT_EQ(painel.Notas(), (Eventos{"Falha ao gerar A falha", "Falha ao gerar A falha"}));
    // After the error the pass goes straight to the next row.
    const auto erro = std::find(painel.eventos.begin(), painel.eventos.end(), "obs Falha ao gerar A falha");
    ASSERT_NE(erro, painel.eventos.end());
    EXPECT_EQ(*(erro + 1), "situacao 1");
    ASSERT_EQ(geradores.chamadas.size(), 2u);
    EXPECT_EQ(geradores.chamadas[1].nome, "C publica");
    EXPECT_EQ(Carimbo(1, "dh_proxima_public"), "21.03.2024 07:00:00");
    EXPECT_EQ(Carimbo(1, "dh_ultima_public"), "20.03.2024 07:00:00");
    EXPECT_EQ(Carimbo(2, "dh_proxima_public"), "21.03.2024 08:04:00");
    EXPECT_EQ(Carimbo(3, "dh_proxima_public"), "22.03.2024 08:00:00");
    // The pass is over, and the failure of its first report is still in sight.
    EXPECT_EQ(painel.planilha, "");
    EXPECT_EQ(painel.observacao, "Falha ao gerar A falha");
    EXPECT_EQ(painel.eventos.back(), "obs Falha ao gerar A falha");
}

TEST_F(Ciclo, PublicarAgora) {
    ciclo.btnPublicarClick(0);
    ASSERT_EQ(mensagens.mostradas.size(), 1u);
    EXPECT_EQ(mensagens.mostradas[0].texto, "Nenhuma planilha selecionada");
    EXPECT_EQ(mensagens.mostradas[0].titulo, "Aviso do Sistema");
    EXPECT_EQ(mensagens.mostradas[0].icone, Icone::Aviso);
    EXPECT_TRUE(painel.eventos.empty());
    EXPECT_TRUE(relogio.esperas.empty());

    // The stamp is the server's clock: due in this pass once the
    // workstation's clock has reached it.
    Inserir({.id = 1, .nome = "Produtos para Venda", .proxima = "2099-01-01 00:00:00"});
    relogio.agora = DaquiAUmaHora();
    ciclo.btnPublicarClick(1);
    EXPECT_EQ(painel.eventos.front(), "grade");
    ASSERT_EQ(geradores.chamadas.size(), 1u);
    EXPECT_NE(Carimbo(1, "dh_ultima_public"), "");

    // A workstation clock behind the server's: stamped, published later.
    Inserir({.id = 2, .nome = "Atrasado", .proxima = "2099-01-01 00:00:00"});
    relogio.agora = DataHora::De(2024, 3, 21, 8, 3);
    ciclo.btnPublicarClick(2);
    EXPECT_EQ(geradores.chamadas.size(), 1u);
    EXPECT_EQ(Carimbo(2, "dh_proxima_public").substr(0, 10), RelogioSistema().Agora().Formatar("dd.mm.yyyy"));
    EXPECT_EQ(Carimbo(2, "dh_ultima_public"), "");
}

TEST_F(Ciclo, TiqueDuranteAPassagemEDescartado) {
    Inserir({.id = 1, .nome = "Produtos para Venda"});
    painel.aoProcessar = [&] { ciclo.Timer1Timer(); };
    ciclo.Timer1Timer();
    EXPECT_EQ(geradores.chamadas.size(), 1u);
    EXPECT_EQ(painel.Contar("grade"), 1u);
    EXPECT_EQ(relogio.esperas.size(), 2u);
    EXPECT_FALSE(ciclo.EmAndamento());
}

TEST_F(Ciclo, CliqueDuranteAPassagemCarimbaJaEEnfileiraUmaPassagem) {
    Inserir({.id = 1, .nome = "Alfa", .proxima = "2099-01-01 00:00:00"});
    Inserir({.id = 2, .nome = "Beta", .proxima = "2099-01-01 00:00:00"});
    relogio.agora = DaquiAUmaHora();
    painel.aoProcessar = [&] {
        painel.aoProcessar = nullptr;
        ciclo.btnPublicarClick(1);
        ciclo.btnPublicarClick(2);
        ciclo.btnPublicarClick(1);
        // Stamped at once, while the running pass goes on with the rows it fetched.
        EXPECT_NE(Carimbo(1, "dh_proxima_public"), "01.01.2099 00:00:00");
        EXPECT_NE(Carimbo(2, "dh_proxima_public"), "01.01.2099 00:00:00");
        EXPECT_TRUE(geradores.chamadas.empty());
    };
    ciclo.Timer1Timer();

    // The running pass saw both as not due; exactly one more pass published them.
    EXPECT_EQ(painel.Contar("planilha "), 2u);  // two ends of pass
    EXPECT_EQ(painel.Contar("grade"), 5u);      // three clicks, two passes
    ASSERT_EQ(geradores.chamadas.size(), 2u);
    EXPECT_EQ(geradores.chamadas[0].nome, "Alfa");
    EXPECT_EQ(geradores.chamadas[1].nome, "Beta");
    EXPECT_FALSE(ciclo.EmAndamento());
}

// An error outside the per-report guard ends the pass; a pass queued by a
// click still runs, then the error reaches the caller, and the cycle is
// free for the next tick.
// An unscheduled report whose row another user holds locked cannot be
// stamped: that is its own failure, and the rest of the pass goes on.
TEST_F(Ciclo, LinhaTravadaPorOutroUsuarioFalhaSoAqueleRelatorio) {
    Inserir({.id = 1, .nome = "Alfa"});
    Inserir({.id = 2, .nome = "Beta"});  // unscheduled: the pass stamps it
    Inserir({.id = 3, .nome = "Gama"});
    auto outro = std::make_unique<BancoDados>();
    AbrirComoMonitor(*outro, banco.Arquivo());
    auto trava = std::make_unique<Consulta>(*outro->IBD_BancoDados);
    trava->Executar("update tab_relatorio set ho_publicacao = ho_publicacao where id_relatorio = 2");

    EXPECT_NO_THROW(ciclo.Timer1Timer());
    ASSERT_EQ(painel.Notas().size(), 2u);  // its note, and again at the end of the pass
    EXPECT_EQ(painel.Notas()[1], painel.Notas()[0]);
    EXPECT_NE(painel.Notas()[0].find("update conflicts with concurrent update"), std::string::npos)
        << painel.Notas()[0];
    std::vector<std::string> publicados;
    for (const auto& c : geradores.chamadas) publicados.push_back(c.nome);
    EXPECT_EQ(publicados, (std::vector<std::string>{"Alfa", "Gama"}));
    EXPECT_EQ(painel.Contar("planilha "), 1u);  // the pass ended normally
    EXPECT_EQ(Carimbo(2, "dh_proxima_public"), "");

    trava.reset();
    outro.reset();  // rolls the lock back
    ciclo.Timer1Timer();
    ASSERT_EQ(geradores.chamadas.size(), 3u);
    EXPECT_EQ(geradores.chamadas[2].nome, "Beta");
    EXPECT_EQ(Carimbo(2, "dh_proxima_public"), "22.03.2024 08:00:00");
}

// A click that fails to stamp its report during a pass is an error outside
// the per-report guard: the pass ends, the pass queued by an earlier click
// still runs, and the error then reaches the caller.
TEST_F(Ciclo, ErroForaDaGuardaChegaAoChamadorDepoisDaPassagemEnfileirada) {
    Inserir({.id = 1, .nome = "Alfa", .proxima = "2099-01-01 00:00:00"});
    Inserir({.id = 2, .nome = "Beta", .proxima = "2099-01-01 00:00:00"});
    auto outro = std::make_unique<BancoDados>();
    AbrirComoMonitor(*outro, banco.Arquivo());
    Consulta trava(*outro->IBD_BancoDados);
    trava.Executar("update tab_relatorio set ho_publicacao = ho_publicacao where id_relatorio = 2");

    relogio.agora = DaquiAUmaHora();
    int cliques = 0;
    painel.aoProcessar = [&] {
        if (++cliques == 1) ciclo.btnPublicarClick(1);     // queues a pass
        else if (cliques == 2) ciclo.btnPublicarClick(2);  // locked: fails
    };
    EXPECT_THROW(ciclo.Timer1Timer(), ErroBanco);
    EXPECT_FALSE(ciclo.EmAndamento());
    EXPECT_EQ(painel.Contar("planilha "), 1u);  // only the queued pass ended normally
    ASSERT_EQ(geradores.chamadas.size(), 1u);   // Alfa, in the queued pass
    EXPECT_EQ(geradores.chamadas[0].nome, "Alfa");
}

TEST_F(Ciclo, ConexaoPerdidaEntrePassagensERefeita) {
    Inserir({.id = 1, .nome = "Produtos para Venda", .proxima = "2099-01-01 00:00:00"});
    ciclo.Timer1Timer();
    ASSERT_TRUE(geradores.chamadas.empty());

    std::string anexo;
    {
        Consulta q(banco.Con());
        q.Abrir("select current_connection as id from rdb$database");
        anexo = q.Valor(0, "id").ComoTexto();
    }
    BancoDados outro;
    AbrirComoMonitor(outro, banco.Arquivo());
    Consulta q(*outro.IBD_BancoDados);
    q.Executar("delete from mon$attachments where mon$attachment_id = " + anexo);
    q.Executar("update tab_relatorio set dh_proxima_public = '2024-03-21 08:00:00'");
    q.CommitRetaining();

    ::testing::internal::CaptureStderr();
    ciclo.Timer1Timer();
    const std::string registro = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(registro.find("A conexão com o banco de dados caiu; conectando de novo"), std::string::npos) << registro;
    EXPECT_NE(registro.find("Conexão com o banco de dados refeita"), std::string::npos) << registro;
    ASSERT_EQ(geradores.chamadas.size(), 1u);
    EXPECT_EQ(Carimbo(1, "dh_proxima_public"), "22.03.2024 08:00:00");
}

}  // namespace
}  // namespace revorar
