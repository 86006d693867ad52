// When alerts are raised, on a real history file with a fixed clock: N
// failed passes give one message, more give none until the reminder, a
// publication one "recovered"; reports failing in the same pass share one
// message; an overdue report and a silent database count too.
#include "alertas/vigia.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>

#include "historico/caixa_saida.h"
#include "mensagens_gravadas.h"
#include "pasta_temporaria.h"
#include "platform/registro.h"

namespace revorar {
namespace {

// Drives a real Vigia over a history file in a temporary folder. Passo() plays one pass and moves
// the clock, Alertas() reads the outbox through a connection of its own, and Registro() reads the
// log. Counts in the tests are running totals, since the alerts stay pending.
class VigiaTest : public ::testing::Test {
protected:
    // The log is set before Reiniciar(), so what a Vigia writes while it starts is already in the
    // file that Registro() reads.
    VigiaTest() {
        RegistrarEmArquivo(pasta / "registro.log");
        // The tests count what waits in the outbox; no mail server is expected on port 1 of the
        // local machine.
        ajustes.smtp = "smtp://127.0.0.1:1";
        ajustes.para = {"ti@exemplo.com.br"};
        ajustes.limiteBancoS = 600;
        Reiniciar();
    }
    // The body runs before the members are destroyed, so the log lets go of its path before the
    // temporary folder goes.
    ~VigiaTest() override { RegistrarEmArquivo(""); }

    // A new run of the monitor on the same history.
    void Reiniciar() {
        // The old Vigia is destroyed first. With the assignment alone, the new one would be built
        // while the old one still had the same history file.
        vigia.reset();
        vigia = std::make_unique<Vigia>(ajustes, Instalacao{"servidor-erp", "/opt/erp/Sistema"}, relogio, nullptr,
                                        pasta / "historico.sqlite3");
    }
    std::string Registro() const {
        // A log not yet created reads as empty text, so a failed search shows up as a failed
        // expectation and not as a read error.
        return std::filesystem::exists(pasta / "registro.log") ? teste::LerArquivo(pasta / "registro.log") : "";
    }
    void Executar(const char* sql) {
        // A separate connection to the same file, so a test can change the schema while the Vigia
        // is alive.
        sqlite3* s = nullptr;
        ASSERT_EQ(sqlite3_open((pasta / "historico.sqlite3").c_str(), &s), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(s, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(s);
        sqlite3_close(s);
    }

    // One pass over the reports given, each with its outcome (nullopt: not due).
    void Passo(const std::vector<std::pair<int, std::optional<Desfecho>>>& relatorios,
               const std::string& proxima = "") {
        // The order is that of a pass: attempts first, then the list of reports seen, then the end
        // of the pass, after which the tests look for alerts. All reports in one call share the
        // same proxima.
        std::vector<RelatorioVisto> vistos;
        bool falhou = false;
        for (const auto& [id, desfecho] : relatorios) {
            vistos.push_back({id, "Vendas " + std::to_string(id), proxima});
            // A report that is not due still goes into vistos, which is how lateness is noticed
            // without an attempt.
            if (!desfecho) continue;
            Tentativa t;
            t.idRelatorio = id;
            t.nome = "Vendas " + std::to_string(id);
            // Start and end are the same instant, so the times expected in the messages depend on
            // the pass alone.
            t.inicio = t.fim = relogio.agora;
            t.desfecho = *desfecho;
            if (EhFalha(*desfecho)) t.nota = "Falha ao conectar ao servidor FTP 127.0.0.1:2121";
            falhou = falhou || EhFalha(*desfecho);
            vigia->FimTentativa(t);
        }
        vigia->RelatoriosAtivos(vistos);
        vigia->FimPasso(falhou);
        // Each pass moves the clock one minute: from 08:00, the third pass runs at 08:02 and
        // leaves the clock at 08:03.
        relogio.agora = DataHora::DeTicks(relogio.agora.Ticks() + 60 * DataHora::kTicksPorSegundo);
    }

    std::vector<AlertaGuardado> Alertas() {
        // Asking as of the largest tick value keeps an alert from being left out because of its
        // time. The tests index the result oldest first.
        BancoHistorico banco(pasta / "historico.sqlite3", BancoHistorico::Modo::Uso);
        return CaixaSaida(banco).Pendentes(DataHora::DeTicks(INT64_MAX));
    }

    // Declared first and so destroyed last: the Vigia, declared at the end, is gone before its
    // folder is.
    teste::PastaTemporaria pasta;
    teste::RelogioFixo relogio{DataHora::De(2026, 12, 19, 8, 0)};
    AjustesAlertas ajustes;
    // Sees the changes made to relogio.agora without being rebuilt, so a test can move time under
    // a running monitor.
    std::unique_ptr<Vigia> vigia;
};

TEST_F(VigiaTest, TresFalhasUmaMensagemAQuartaNenhumaAPublicacaoUmaDeRecuperacao) {
    Passo({{1, Desfecho::FalhaEnvio}});
    Passo({{1, Desfecho::FalhaEnvio}});
    EXPECT_TRUE(Alertas().empty());
    // The third failure in a row reaches the default limit. It runs at 08:02, the first ran at
    // 08:00, hence "há 2 min", and the next attempt is one minute on, at 08:03.
    Passo({{1, Desfecho::FalhaEnvio}});
    ASSERT_EQ(Alertas().size(), 1u);
    // A copy, because Alertas() returns a temporary vector and a reference into it would dangle
    // after this line.
    const AlertaGuardado falha = Alertas()[0];
    EXPECT_EQ(falha.canal, "email");
    EXPECT_EQ(falha.assunto, "[Revorar] Falha ao publicar Vendas 1 (servidor-erp)");
    for (const char* trecho :
         {"servidor-erp", "/opt/erp/Sistema", "FALHA: Vendas 1", "Falhando desde: 19/12/2026 08:00 (há 2 min)",
          "Passagens seguidas com falha: 3", "Falha ao conectar ao servidor FTP 127.0.0.1:2121",
          "Próxima tentativa: 19/12/2026 08:03"})
        EXPECT_NE(falha.corpo.find(trecho), std::string::npos) << trecho << "\n" << falha.corpo;

    // A fourth failure adds no message. The interrupted attempt and the pass with nothing due add
    // none either, and do not end the failure: no recovery is announced until a publication.
    Passo({{1, Desfecho::FalhaEnvio}});
    Passo({{1, Desfecho::Interrompido}});
    Passo({{1, std::nullopt}});
    EXPECT_EQ(Alertas().size(), 1u);
    Passo({{1, Desfecho::Publicado}});
    ASSERT_EQ(Alertas().size(), 2u);
    EXPECT_EQ(Alertas()[1].assunto, "[Revorar] Normalizado: Vendas 1 (servidor-erp)");
    // The recovery was announced by the pass before, so a second publication is no news.
    Passo({{1, Desfecho::Publicado}});
    EXPECT_EQ(Alertas().size(), 2u);
}

TEST_F(VigiaTest, VariosRelatoriosNoMesmoPassoUmaMensagemELembreteDepoisDoPrazo) {
    // Reports 1 and 2 fail in different ways but reach the limit in the same pass, so they share
    // one message, and the healthy report 3 must stay out of it.
    for (int i = 0; i < 3; ++i)
        Passo({{1, Desfecho::FalhaEnvio}, {2, Desfecho::FalhaGeracao}, {3, Desfecho::Publicado}});
    ASSERT_EQ(Alertas().size(), 1u);
    const AlertaGuardado a = Alertas()[0];
    EXPECT_EQ(a.assunto, "[Revorar] 2 relatórios em falha (servidor-erp)");
    EXPECT_NE(a.corpo.find("FALHA: Vendas 1"), std::string::npos);
    EXPECT_NE(a.corpo.find("FALHA: Vendas 2"), std::string::npos);
    EXPECT_EQ(a.corpo.find("Vendas 3"), std::string::npos);

    // A day later, still failing: one reminder for both.
    relogio.agora = relogio.agora.MaisDias(1);
    // The alert went out at 08:02 and the clock now stands at 08:03 of the next day, past the 24
    // hours between reminders.
    Passo({{1, Desfecho::FalhaEnvio}, {2, Desfecho::FalhaGeracao}, {3, Desfecho::Publicado}});
    ASSERT_EQ(Alertas().size(), 2u);
    EXPECT_NE(Alertas()[1].corpo.find("AINDA EM FALHA: Vendas 1"), std::string::npos);
    EXPECT_NE(Alertas()[1].corpo.find("AINDA EM FALHA: Vendas 2"), std::string::npos);
    // One minute after the reminder the wait starts over, so this pass is silent.
    Passo({{1, Desfecho::FalhaEnvio}, {2, Desfecho::FalhaGeracao}, {3, Desfecho::Publicado}});
    EXPECT_EQ(Alertas().size(), 2u);
}

TEST_F(VigiaTest, AtrasadoEBancoSemRespostaContamComoFalha) {
    // Due at 06:00 and never published: past the hour allowed, it fails without any failed attempt.
    Passo({{4, std::nullopt}}, "19/12/2026 07:30");
    // At 08:00 the publication due at 07:30 is 30 minutes late, still inside the hour allowed.
    EXPECT_TRUE(Alertas().empty());
    // Now 61 minutes late. One such pass is enough: lateness does not wait for three passes as
    // failed attempts do.
    relogio.agora = DataHora::De(2026, 12, 19, 8, 31);
    Passo({{4, std::nullopt}}, "19/12/2026 07:30");
    ASSERT_EQ(Alertas().size(), 1u);
    EXPECT_NE(Alertas()[0].corpo.find("a publicação era esperada em 19/12/2026 07:30"), std::string::npos)
        << Alertas()[0].corpo;

    // The limit of 600 s is inclusive: 599 raises nothing, 600 raises the alert, and 601 does not
    // repeat it.
    vigia->BancoSemResposta(599);
    EXPECT_EQ(Alertas().size(), 1u);
    vigia->BancoSemResposta(600);
    vigia->BancoSemResposta(601);
    ASSERT_EQ(Alertas().size(), 2u);
    EXPECT_EQ(Alertas()[1].assunto, "[Revorar] Banco de dados sem resposta (servidor-erp)");
    // Unreachable: counted from the first pass that could not attach.
    vigia->BancoInacessivel("Sem conexão com o banco de dados: connection refused");
    EXPECT_EQ(Alertas().size(), 2u);  // already announced
    // This pass ends two troubles at once: the database answers again and the report's next
    // publication has moved to tomorrow. Both go into one recovery message.
    Passo({{4, std::nullopt}}, "20/12/2026 07:30");
    ASSERT_EQ(Alertas().size(), 3u);
    EXPECT_EQ(Alertas()[2].assunto, "[Revorar] Normalizado: banco de dados, Vendas 4 (servidor-erp)");
    EXPECT_NE(Alertas()[2].corpo.find("BANCO DE DADOS NORMALIZADO"), std::string::npos) << Alertas()[2].corpo;
}

TEST_F(VigiaTest, RelogioQueVoltaUmaHoraOuSaltaUmAnoNaoEscondeAsFalhas) {
    Passo({{1, Desfecho::Publicado}});
    // The clock set back an hour (summer time ends, an NTP step): these attempts start before the publication.
    relogio.agora = DataHora::De(2026, 12, 19, 7, 0);
    // These start at 07:00, 07:01 and 07:02, before the publication at 08:00. Ordered by start
    // time, the publication would look newest and hide the streak, so the order of recording has
    // to count.
    for (int i = 0; i < 3; ++i) Passo({{1, Desfecho::FalhaEnvio}});
    ASSERT_EQ(Alertas().size(), 1u);
    EXPECT_EQ(Alertas()[0].assunto, "[Revorar] Falha ao publicar Vendas 1 (servidor-erp)");
    EXPECT_NE(Alertas()[0].corpo.find("Falhando desde: 19/12/2026 07:00"), std::string::npos) << Alertas()[0].corpo;

    // A year ahead, past the history's 180 days: the old attempts look old, the newest stay.
    relogio.agora = relogio.agora.MaisDias(365);
    Passo({{1, Desfecho::FalhaEnvio}});
    ASSERT_EQ(Alertas().size(), 2u);
    EXPECT_NE(Alertas()[1].corpo.find("AINDA EM FALHA: Vendas 1"), std::string::npos) << Alertas()[1].corpo;
    // Three failures from a year before plus this one make 4. Had the old attempts been dropped
    // for their age, the streak would start again at 1.
    EXPECT_NE(Alertas()[1].corpo.find("Passagens seguidas com falha: 4"), std::string::npos) << Alertas()[1].corpo;
}

TEST_F(VigiaTest, EstadoEAlertaGravadosJuntos) {
    // The outbox refuses the alert (a full disk, a kill between the two writes would do the same).
    for (int i = 0; i < 2; ++i) Passo({{1, Desfecho::FalhaEnvio}});
    // The trigger makes each insert into alerta fail, so the state that goes with the alert must
    // be undone together with it.
    Executar("create trigger recusar before insert on alerta begin select raise(abort, 'disco cheio'); end");
    // The third failure reaches the limit, but its alert is refused: the outbox stays empty and
    // the log carries the database's message.
    Passo({{1, Desfecho::FalhaEnvio}});
    EXPECT_TRUE(Alertas().empty());
    EXPECT_NE(Registro().find("disco cheio"), std::string::npos) << Registro();
    Executar("drop trigger recusar");
    // Nothing was taken as said: the next pass says it.
    Passo({{1, Desfecho::FalhaEnvio}});
    // The wording is that of a first alert, not of a reminder. Had the state been kept without its
    // alert, this pass would have stayed silent.
    ASSERT_EQ(Alertas().size(), 1u);
    EXPECT_EQ(Alertas()[0].assunto, "[Revorar] Falha ao publicar Vendas 1 (servidor-erp)");
}

TEST_F(VigiaTest, InicioQueFalhaContadoEntreExecucoesUmAlertaPorCausaENormalizado) {
    const std::string semIni = "Não foi encontrado o arquivo de inicialização velmoraempresa.ini";
    // Each turn is a new Vigia on the same file, so the count of failed starts has to come from
    // the history, not from memory. The starts fall at 08:00, 08:02 and 08:04.
    for (int i = 0; i < 3; ++i) {
        Reiniciar();
        vigia->InicioFalhou(semIni);
        relogio.agora = DataHora::DeTicks(relogio.agora.Ticks() + 120 * DataHora::kTicksPorSegundo);
    }
    // Unlike failed passes, a failed start alerts the first time. The two that follow with the
    // same reason go to the log alone.
    ASSERT_EQ(Alertas().size(), 1u);
    EXPECT_EQ(Alertas()[0].assunto, "[Revorar] O monitor não iniciou (servidor-erp)");
    EXPECT_NE(Registro().find("O monitor não iniciou (3 vezes seguidas); o alerta já foi dado em 19/12/2026 08:00"),
              std::string::npos)
        << Registro();

    // Another cause is news; the same one a day later is reminded.
    Reiniciar();
    // A new reason alerts at once, but the series goes on: three starts before plus this one make
    // 4, still counted from 08:00.
    vigia->InicioFalhou("Sem conexão com o banco de dados: connection refused");
    ASSERT_EQ(Alertas().size(), 2u);
    EXPECT_NE(Alertas()[1].corpo.find("Motivo: Sem conexão com o banco de dados"), std::string::npos);
    EXPECT_NE(Alertas()[1].corpo.find("Inícios com falha: 4 seguidos, desde 19/12/2026 08:00"), std::string::npos)
        << Alertas()[1].corpo;
    // The clock has not moved since the last alert, so exactly one day passes: the reminder's
    // bound is inclusive.
    relogio.agora = relogio.agora.MaisDias(1);
    Reiniciar();
    vigia->InicioFalhou("Sem conexão com o banco de dados: connection refused");
    ASSERT_EQ(Alertas().size(), 3u);
    EXPECT_EQ(Alertas()[2].assunto, "[Revorar] O monitor ainda não iniciou (servidor-erp)");

    Reiniciar();
    // Closes the series of 5 failed starts (3 + 1 + 1) with one message, which quotes the latest
    // reason and not the first.
    vigia->Iniciou();
    ASSERT_EQ(Alertas().size(), 4u);
    EXPECT_EQ(Alertas()[3].assunto, "[Revorar] Normalizado: o monitor iniciou (servidor-erp)");
    for (const char* trecho :
         {"NORMALIZADO: o monitor iniciou", "Inícios com falha antes deste: 5, desde 19/12/2026 08:00",
          "Último motivo: Sem conexão com o banco de dados"})
        EXPECT_NE(Alertas()[3].corpo.find(trecho), std::string::npos) << trecho << "\n" << Alertas()[3].corpo;
    // A good start after a good start has nothing to close, so it queues nothing.
    Reiniciar();
    vigia->Iniciou();
    EXPECT_EQ(Alertas().size(), 4u);
    // Counted anew from here.
    vigia->InicioFalhou(semIni);
    EXPECT_EQ(Alertas().size(), 5u);
}

TEST_F(VigiaTest, AlertaDeUmCanalDesligadoEsperaUmaSemanaEEhDescartado) {
    // The third pass raises the alert at 08:02, the time the log lines below must quote.
    for (int i = 0; i < 3; ++i) Passo({{1, Desfecho::FalhaEnvio}});
    ASSERT_EQ(Alertas().size(), 1u);
    ajustes.smtp.clear();  // the next start has no e-mail
    Reiniciar();
    EXPECT_NE(Registro().find("1 alerta espera pelo e-mail (REVORAR_ALERTA_SMTP e REVORAR_ALERTA_PARA), que está "
                              "desligado: fica guardado até ele voltar a ser configurado e é descartado 7 dias depois "
                              "de criado; o mais antigo: [Revorar] Falha ao publicar Vendas 1 (servidor-erp) (de "
                              "19/12/2026 08:02)"),
              std::string::npos)
        << Registro();
    // The report recovers at 08:03, which would normally queue a message.
    Passo({{1, Desfecho::Publicado}});
    EXPECT_EQ(Alertas().size(), 1u);  // nothing new queued for a channel that is off; the old one waits
    relogio.agora = relogio.agora.MaisDias(7);
    // The clock was at 08:04 before the seven days were added, so the alert created at 08:02 is
    // now 7 days and 2 minutes old and is dropped by this pass.
    Passo({{1, Desfecho::Publicado}});
    EXPECT_TRUE(Alertas().empty());
    // The discard is logged with the subject and creation time, so the alert leaves a trace
    // although nobody received it.
    EXPECT_NE(Registro().find("Alerta descartado: esperou 7 dias pelo e-mail, que continua desligado: [Revorar] Falha "
                              "ao publicar Vendas 1 (servidor-erp) (de 19/12/2026 08:02)"),
              std::string::npos)
        << Registro();
}

}  // namespace
}  // namespace revorar
