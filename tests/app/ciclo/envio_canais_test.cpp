// The channels beside FTP in the publication pass: one pass publishes an
// FTP, an e-mail and a folder report, each workbook a real one that xlrd
// opens; the history hears each channel's protocol and destination; a relay
// that is down leaves its report due for a later pass; a channel names the
// column its report lacks before the due test, as FTP does.
#include "ambiente_ciclo.h"
#include "autoridade_teste.h"
#include "leitor_xlrd.h"
#include "servidores_alerta.h"
#include "sheet/xls/pasta_continua.h"

namespace revorar {
namespace {

using namespace teste;

// Builders that write a real workbook, its first cell the report's name.
class GeradorPlanilhas : public TabelaGeradores {
public:
    GeradorPlanilhas() {
        demais = {.porPeriodo = false, .gerar = [](const revorar::Relatorio& r, const Periodo&, Conexao&, DataHora) {
                      const std::string caminho = PastaPrograma() + "/Excel/" + r.nome + ".xls";
                      std::filesystem::create_directories(PastaPrograma() + "/Excel");
                      xls::PastaContinua p(caminho);
                      p.LinhaDados();
                      p.Texto(1, r.nome);
                      for (int l = 2; l <= 500; ++l) {
                          p.LinhaDados();
                          p.Double(1, l * 1.5);
                      }
                      p.Salvar();
                      return PlanilhaGerada{caminho, 499};
                  }};
    }
};

// What the history would keep of each attempt.
class Historico : public ObservadorCiclo {
public:
    void FimTentativa(const Tentativa& t) override { tentativas.push_back(t); }
    std::vector<Tentativa> tentativas;
};

class EnvioCanais : public CicloTeste {
protected:
    EnvioCanais() {
        publicacao.Observador = &historico;
        TemposCurtos(publicacao);
    }
    // The settings of a relay that must speak STARTTLS, as one off the machine would.
    void Relay(const ServidorSmtp& smtp) {
        AjustesEmail& e = publicacao.Entrega.email;
        e.conta = {.url = smtp.Url(),
                   .usuario = smtp.Config().usuario,
                   .senha = smtp.Config().senha,
                   .ca = autoridade.Certificado(),
                   .exigirStartTls = true};
        e.de = "monitor@velmora.test";
        e.tempos = {.conexaoMs = 5000, .totalMs = 0, .paradoS = 5};
    }
    // A report whose channel reads neither user, password, port nor folder of FTP.
    void SemColunasDeFtp(int id, bool manterPasta = false) {
        banco.Executar("update tab_relatorio set ds_usuario_ftp = null, ds_senha_ftp = null, no_porta_ftp = null" +
                       std::string(manterPasta ? "" : ", ds_pasta_ftp = null") +
                       " where id_relatorio = " + std::to_string(id) + ";\n");
    }

    AutoridadeTeste autoridade{"Autoridade das entregas"};
    GeradorPlanilhas planilhas;
    Historico historico;
    CicloPublicacao publicacao{banco.Con(), painel, relogio, planilhas, mensagens};
    PastaTemporaria compartilhada;  // the partner's folder
};

TEST_F(EnvioCanais, UmaPassagemPorFtpEmailEPasta) {
    ServidorSmtp smtp(autoridade, {});
    Relay(smtp);
    std::filesystem::create_directories(compartilhada / "relatorios");
    Inserir({.id = 1, .nome = "A por FTP", .proxima = "2024-03-21 08:00:00"});
    Inserir({.id = 2,
             .nome = "B por e-mail",
             .servidor = "mailto:ti@velmora.test, gerente@velmora.test",
             .proxima = "2024-03-21 08:00:00"});
    Inserir({.id = 3,
             .nome = "C na pasta",
             .servidor = "file://" + compartilhada.Caminho(),
             .proxima = "2024-03-21 08:00:00"});
    SemColunasDeFtp(2);
    SemColunasDeFtp(3, true);
    publicacao.Timer1Timer();

    EXPECT_EQ(painel.Notas(), std::vector<std::string>{});
    for (int id = 1; id <= 3; ++id) EXPECT_EQ(Carimbo(id, "dh_proxima_public"), "22.03.2024 08:00:00") << id;

    EXPECT_EQ(LerArquivo(NoServidor("A por FTP.xls")), LerArquivo(Local("A por FTP")));
    const std::string naPasta = compartilhada / "relatorios/C na pasta.xls";
    EXPECT_EQ(LerArquivo(naPasta), LerArquivo(Local("C na pasta")));
    EXPECT_EQ(LerComXlrd(naPasta).Em(1, 1).texto, "C na pasta");

    ASSERT_TRUE(smtp.EsperarMensagens(1, 10));
    const EmailLido e = LerEmail(smtp.Mensagens()[0]);
    EXPECT_EQ(e.assunto, "Relatório B por e-mail: 21/03/2024");
    EXPECT_NE(e.corpo.find("Linhas: 499\n"), std::string::npos) << e.corpo;
    ASSERT_EQ(e.anexos.size(), 1u);
    EXPECT_EQ(e.anexos[0].nome, "B por e-mail.xls");
    EXPECT_TRUE(e.anexos[0].conteudo == LerArquivo(Local("B por e-mail"))) << "the attachment differs";
    EscreverArquivo(compartilhada / "anexo.xls", e.anexos[0].conteudo);
    const PastaLida anexo = LerComXlrd(compartilhada / "anexo.xls");
    EXPECT_EQ(anexo.erro, "");
    EXPECT_EQ(anexo.linhas, 500);
    EXPECT_EQ(anexo.Em(1, 1).texto, "B por e-mail");

    // What the history keeps of each: the protocol and where it went, no login.
    ASSERT_EQ(historico.tentativas.size(), 3u);
    const std::pair<std::string, std::string> esperados[] = {
        {"FTP", "127.0.0.1:" + std::to_string(ftp->Porta())},
        {"E-mail", "ti@velmora.test, gerente@velmora.test"},
        {"Pasta", compartilhada / "relatorios"},
    };
    for (size_t i = 0; i < 3; ++i) {
        const Tentativa& t = historico.tentativas[i];
        EXPECT_EQ(t.desfecho, Desfecho::Publicado) << t.nome;
        EXPECT_EQ(std::pair(t.protocolo, t.servidor), esperados[i]) << t.nome;
        EXPECT_GT(t.bytes, 0) << t.nome;
    }
}

// A relay that is down fails the report, which stays due; when the relay
// is back, the next pass sends it.
TEST_F(EnvioCanais, RelayForaDoArEnviaNaPassagemSeguinte) {
    auto fora = std::make_unique<ServidorSmtp>(autoridade, ServidorSmtp::Opcoes{.modo = "fechar"});
    const int porta = fora->Porta();
    Relay(*fora);
    Inserir({.id = 2, .nome = "B por e-mail", .servidor = "mailto:ti@velmora.test", .proxima = "2024-03-21 08:00:00"});
    SemColunasDeFtp(2);
    publicacao.Timer1Timer();

    const std::string nota = "O servidor de e-mail " + fora->Url() + " fechou a conexão. A planilha não foi enviada.";
    EXPECT_EQ(painel.Notas(), (std::vector<std::string>{nota, nota}));
    EXPECT_EQ(Carimbo(2, "dh_proxima_public"), "21.03.2024 08:00:00");
    ASSERT_EQ(historico.tentativas.size(), 1u);
    EXPECT_EQ(historico.tentativas[0].desfecho, Desfecho::FalhaEnvio);
    EXPECT_EQ(historico.tentativas[0].nota, nota);

    fora.reset();
    ServidorSmtp smtp(autoridade, {.porta = porta});
    relogio.agora = DataHora::De(2024, 3, 21, 8, 4);
    painel.eventos.clear();
    publicacao.Timer1Timer();
    EXPECT_EQ(painel.Notas(), std::vector<std::string>{});
    EXPECT_EQ(Carimbo(2, "dh_proxima_public"), "22.03.2024 08:00:00");
    ASSERT_TRUE(smtp.EsperarMensagens(1, 10));
    EXPECT_EQ(LerEmail(smtp.Mensagens()[0]).anexos.size(), 1u);
}

// Each channel names what its row lacks, at the step where FTP says its
// five columns are incomplete: before the due test, nothing built.
TEST_F(EnvioCanais, ColunaQueFaltaDitaPeloCanal) {
    Inserir({.id = 1, .nome = "E sem endereço", .servidor = "mailto:", .proxima = "2024-03-22 08:00:00"});
    Inserir({.id = 2, .nome = "P sem pasta", .servidor = "file://", .proxima = "2024-03-21 08:00:00"});
    Inserir({.id = 3, .nome = "S sem servidor", .servidor = std::nullopt, .proxima = "2024-03-21 08:00:00"});
    publicacao.Timer1Timer();

    EXPECT_EQ(painel.Notas(), (std::vector<std::string>{
                                  "Faltou informar em DS_SERVIDOR_FTP os endereços de e-mail depois de mailto:",
                                  "Faltou informar em DS_SERVIDOR_FTP a pasta depois de file://",
                                  "Faltou informar os parâmetros para FTP",
                                  "Faltou informar os parâmetros para FTP",  // the pass's last failure, again
                              }));
    EXPECT_FALSE(std::filesystem::exists(Local("E sem endereço")));
    EXPECT_FALSE(std::filesystem::exists(Local("P sem pasta")));
    // Told to the history when due only, as FTP's.
    ASSERT_EQ(historico.tentativas.size(), 2u);
    EXPECT_EQ(historico.tentativas[0].desfecho, Desfecho::Recusado);
    EXPECT_EQ(historico.tentativas[0].nome, "P sem pasta");
}

}  // namespace
}  // namespace revorar
