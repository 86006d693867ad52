// The run history on a real SQLite file: attempts written and summed up
// per report, pruning, a damaged file set aside, a newer schema left alone,
// and readers that never wait for the writer.
#include "historico/historico.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>

#include "historico/caixa_saida.h"
#include "pasta_temporaria.h"

namespace revorar {
namespace {

namespace fs = std::filesystem;

// Each moment falls in December 2026, so the tests tell attempts apart by day, hour and minute
// alone.
DataHora Hora(int dia, int hora, int minuto = 0) { return DataHora::De(2026, 12, dia, hora, minuto); }

// Builds a finished attempt whose other fields follow from the outcome: only FalhaEnvio gets a
// stage and only Publicado a size. The end is fixed at 25 seconds after the start, which the check
// on the last publication relies on.
Tentativa Uma(int id, Desfecho d, DataHora inicio, std::string nota = {}) {
    Tentativa t;
    t.idRelatorio = id;
    t.nome = "Relatório " + std::to_string(id);
    t.inicio = inicio;
    t.fim = DataHora::DeTicks(inicio.Ticks() + 25 * DataHora::kTicksPorSegundo);
    t.desfecho = d;
    t.etapa = d == Desfecho::FalhaEnvio ? "envio" : "";
    // -1 marks an attempt without a size; it has to come back from the database as -1, not as 0.
    t.bytes = d == Desfecho::Publicado ? 45056 : -1;
    t.protocolo = "FTP";
    t.servidor = "127.0.0.1:21";
    t.nota = std::move(nota);
    return t;
}

TEST(Historico, TentativasLidasDeVoltaEResumidasPorRelatorio) {
    teste::PastaTemporaria pasta;
    BancoHistorico banco(pasta / "velmora/historico.sqlite3", BancoHistorico::Modo::Escrita);
    Historico h(banco);
    h.GravarRelatorios({{1, "Relatório 1", "20/12/2026 08:00"}, {2, "Relatório 2", "19/12/2026 08:00"}}, Hora(19, 9));
    h.Gravar(Uma(1, Desfecho::FalhaEnvio, Hora(18, 8), "recusado"));
    h.Gravar(Uma(1, Desfecho::Publicado, Hora(18, 8, 1)));
    h.Gravar(Uma(2, Desfecho::Recusado, Hora(19, 8, 0), "Faltou informar os parâmetros para FTP"));
    h.Gravar(Uma(1, Desfecho::FalhaGeracao, Hora(19, 8, 0), "primeira"));
    h.Gravar(Uma(1, Desfecho::Interrompido, Hora(19, 8, 1), "parada"));  // a stop is not a failure
    h.Gravar(Uma(1, Desfecho::FalhaEnvio, Hora(19, 8, 2), "segunda"));

    const std::vector<ResumoRelatorio> r = h.Resumos();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].nome, "Relatório 1");
    EXPECT_EQ(r[0].proxima, "20/12/2026 08:00");
    // The publication of day 18 ends the earlier run of failures. After it come FalhaGeracao at
    // 08:00 and FalhaEnvio at 08:02, which make 2; the Interrompido at 08:01 neither adds to the
    // count nor resets it.
    EXPECT_EQ(r[0].falhasSeguidas, 2);
    EXPECT_EQ(r[0].falhandoDesde, Hora(19, 8, 0));
    ASSERT_TRUE(r[0].ultimaPublicacao);
    // The publication counts from its end, not its start: begun at 08:01:00, it is dated 08:01:25.
    EXPECT_EQ(r[0].ultimaPublicacao->Ticks(), Hora(18, 8, 1).Ticks() + 25 * DataHora::kTicksPorSegundo);
    ASSERT_TRUE(r[0].ultima);
    EXPECT_EQ(r[0].ultima->nota, "segunda");
    EXPECT_EQ(r[0].ultima->etapa, "envio");
    EXPECT_EQ(r[0].ultima->servidor, "127.0.0.1:21");
    // A Recusado counts as a failure too, and with no publication to end the run it counts from
    // the first row.
    EXPECT_EQ(r[1].falhasSeguidas, 1);
    EXPECT_FALSE(r[1].ultimaPublicacao);

    // A report no longer listed is no longer active; its rows stay.
    h.GravarRelatorios({{2, "Relatório 2", ""}}, Hora(19, 10));
    ASSERT_EQ(h.Resumos().size(), 1u);
    // The second argument narrows the list to one report: five of the six attempts belong to
    // report 1, and they stay readable although its summary is gone.
    EXPECT_EQ(h.Ultimas(10, 1).size(), 5u);
    const std::vector<Tentativa> todas = h.Ultimas(3);
    ASSERT_EQ(todas.size(), 3u);
    EXPECT_EQ(todas[0].nota, "segunda");  // newest first
    EXPECT_EQ(todas[0].bytes, -1);
    EXPECT_EQ(h.Ultimas(10, 1).back().bytes, -1);
    // Counting back from the newest row of report 1: segunda, parada, primeira, then the
    // publication at index 3.
    EXPECT_EQ(h.Ultimas(10, 1)[3].bytes, 45056);

    // Both attempts of day 18 lie before the cutoff and are not the newest of their report, so 2
    // rows go and the four of day 19 stay.
    EXPECT_EQ(h.Podar(Hora(19, 0), 1), 2);
    EXPECT_EQ(h.Ultimas(10).size(), 4u);
    // The history is readable and writable by its owner alone, mode 0600.
    EXPECT_EQ(fs::status(pasta / "velmora/historico.sqlite3").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

TEST(Historico, OrdemDeGravacaoMesmoComORelogioVoltandoOuSaltando) {
    teste::PastaTemporaria pasta;
    BancoHistorico banco(pasta / "historico.sqlite3", BancoHistorico::Modo::Escrita);
    Historico h(banco);
    h.GravarRelatorios({{1, "Relatório 1", ""}, {2, "Relatório 2", ""}}, Hora(19, 9));
    h.Gravar(Uma(2, Desfecho::Publicado, Hora(1, 8)));
    // Starts at 10:00 but is written before the failures of 09:05 and 09:10, so order by start and
    // order of writing disagree from here on.
    h.Gravar(Uma(1, Desfecho::Publicado, Hora(19, 10)));
    // The clock went back an hour after the publication.
    h.Gravar(Uma(1, Desfecho::FalhaEnvio, Hora(19, 9, 5), "primeira"));
    h.Gravar(Uma(1, Desfecho::FalhaEnvio, Hora(19, 9, 10), "segunda"));
    ResumoRelatorio r = h.Resumo(1);
    // Sorted by start, the 10:00 publication would come last and the count would be 0. In order of
    // writing both failures follow it, which gives 2.
    EXPECT_EQ(r.falhasSeguidas, 2);
    EXPECT_EQ(r.falhandoDesde, Hora(19, 9, 5));
    ASSERT_TRUE(r.ultima);
    EXPECT_EQ(r.ultima->nota, "segunda");
    EXPECT_EQ(h.Ultimas(1)[0].nota, "segunda");

    // A jump a year ahead prunes by age, yet each report keeps its newest rows.
    EXPECT_EQ(h.Podar(Hora(19, 12).MaisDias(365), 2), 1);
    // All four rows start before the cutoff in December 2027, so only the two kept per report
    // survive: report 1 loses its publication, report 2 keeps its single row.
    const std::vector<Tentativa> ficaram = h.Ultimas(10);
    ASSERT_EQ(ficaram.size(), 3u);
    EXPECT_EQ(ficaram[0].nota, "segunda");
    EXPECT_EQ(ficaram[1].nota, "primeira");
    EXPECT_EQ(ficaram[2].idRelatorio, 2);
    // The run of failures is still counted when the publication before it has been pruned.
    EXPECT_EQ(h.Resumo(1).falhasSeguidas, 2);
}

TEST(Historico, ArquivoEmWalComVersaoDeEsquema) {
    teste::PastaTemporaria pasta;
    const std::string arquivo = pasta / "historico.sqlite3";
    { BancoHistorico banco(arquivo, BancoHistorico::Modo::Escrita); }
    sqlite3* s = nullptr;
    ASSERT_EQ(sqlite3_open(arquivo.c_str(), &s), SQLITE_OK);
    // Gives the first column of the first row as text, so it suits only queries that return a
    // non-null value. The text is copied before the finalize, which frees SQLite's own buffer.
    auto valor = [&](const char* sql) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(s, sql, -1, &st, nullptr);
        sqlite3_step(st);
        std::string v = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
        return v;
    };
    // WAL mode is stored in the file itself, so this plain connection sees what the writer set.
    EXPECT_EQ(valor("pragma journal_mode"), "wal");
    EXPECT_EQ(valor("pragma user_version"), std::to_string(kVersaoEsquemaHistorico));
    // A file of the first version, with an attempt and a state in it: read as it is, brought up to date by a writer.
    ASSERT_EQ(sqlite3_exec(s,
                           "drop index tentativa_relatorio; drop index tentativa_desfecho; "
                           "create index tentativa_relatorio on tentativa (id_relatorio, inicio); "
                           "create index tentativa_desfecho on tentativa (id_relatorio, desfecho, inicio); "
                           "alter table situacao_alerta drop column vezes; "
                           "alter table situacao_alerta drop column motivo; "
                           "alter table situacao_alerta drop column primeira; "
                           "insert into tentativa (id_relatorio, nm_relatorio, inicio, fim, desfecho) "
                           "values (1, 'Relatório 1', 1, 2, 2); "
                           "insert into situacao_alerta values ('relatorio:1', 1, 5, 1); pragma user_version = 1",
                           nullptr, nullptr, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(s);
    {
        BancoHistorico leitor(arquivo, BancoHistorico::Modo::Leitura);
        // The reader copes with the old columns and indexes as they are. The report was never
        // listed through GravarRelatorios, yet its attempt is summed up.
        EXPECT_EQ(Historico(leitor).Resumo(1).falhasSeguidas, 1);
    }
    {
        BancoHistorico gravador(arquivo, BancoHistorico::Modo::Escrita);
        EXPECT_EQ(Historico(gravador).Resumo(1).falhasSeguidas, 1);
        const auto situacao = CaixaSaida(gravador).Situacao("relatorio:1");
        ASSERT_TRUE(situacao);
        EXPECT_TRUE(situacao->falhando);
        // The row was stored without this column, so after the upgrade it starts at 0 while the
        // failing state is kept.
        EXPECT_EQ(situacao->vezes, 0);
    }
    EXPECT_EQ(valor("pragma user_version"), std::to_string(kVersaoEsquemaHistorico));
    // A file of a newer program is neither read nor set aside.
    sqlite3_exec(s, "pragma user_version = 99", nullptr, nullptr, nullptr);
    sqlite3_close(s);
    for (auto modo : {BancoHistorico::Modo::Escrita, BancoHistorico::Modo::Leitura})
        EXPECT_THROW(BancoHistorico(arquivo, modo), ErroSqlite);
    EXPECT_TRUE(fs::exists(arquivo));
    // Reading never creates a file.
    EXPECT_THROW(BancoHistorico(pasta / "nenhum.sqlite3", BancoHistorico::Modo::Leitura), ErroSqlite);
    EXPECT_FALSE(fs::exists(pasta / "nenhum.sqlite3"));
}

TEST(Historico, ArquivoCorrompidoEhAfastadoEUmNovoComeca) {
    teste::PastaTemporaria pasta;
    const std::string arquivo = pasta / "historico.sqlite3";
    struct Caso {
        const char* nome;
        std::function<void()> estragar;
    } casos[] = {
        {"não é um banco", [&] { teste::EscreverArquivo(arquivo, std::string(8192, 'x')); }},
        {"páginas estragadas",
         [&] {
             {
                 BancoHistorico banco(arquivo, BancoHistorico::Modo::Escrita);
                 Historico h(banco);
                 for (int i = 0; i < 500; ++i)
                     h.Gravar(Uma(1, Desfecho::Publicado, Hora(1, 0, i % 60), std::string(200, 'n')));
                 // Moves every page from the WAL into the main file and empties the WAL; otherwise
                 // intact copies there could hide the damage done below.
                 ExecutarSql(banco.Sqlite(), "pragma wal_checkpoint(truncate)");
             }
             std::string bytes = teste::LerArquivo(arquivo);
             // The first 8192 bytes stay intact, so the file still looks like a SQLite database
             // and the damage has to be found in its later pages.
             for (size_t i = 4096 * 2; i < bytes.size(); i += 7) bytes[i] = '\x5a';
             teste::EscreverArquivo(arquivo, bytes);
         }},
    };
    // The second case writes its 500 rows into the fresh file that the first one leaves behind.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        c.estragar();
        // Taken before the opening, which moves the damaged file away and puts a new one at this
        // path.
        const std::string estragado = teste::LerArquivo(arquivo);
        BancoHistorico banco(arquivo, BancoHistorico::Modo::Escrita);
        ASSERT_FALSE(banco.ArquivoAfastado().empty());
        EXPECT_EQ(teste::LerArquivo(banco.ArquivoAfastado()), estragado);  // kept for whoever looks
        Historico h(banco);
        h.Gravar(Uma(3, Desfecho::Publicado, Hora(2, 0)));
        // Exactly one row: nothing is carried over from the damaged file.
        EXPECT_EQ(h.Ultimas(10).size(), 1u);
        fs::remove(banco.ArquivoAfastado());
    }
}

TEST(Historico, LeitorNaoEsperaPeloGravadorNemOGravadorPeloLeitor) {
    teste::PastaTemporaria pasta;
    const std::string arquivo = pasta / "historico.sqlite3";
    BancoHistorico gravador(arquivo, BancoHistorico::Modo::Escrita);
    Historico g(gravador);
    for (int i = 0; i < 50; ++i) g.Gravar(Uma(1, Desfecho::Publicado, Hora(1, 1, i)));
    BancoHistorico leitor(arquivo, BancoHistorico::Modo::Leitura);
    // A reader in the middle of its rows holds a read transaction.
    Comando lendo(leitor.Sqlite(), "select id from tentativa");
    ASSERT_TRUE(lendo.Passo());
    // The writer holds a write transaction while the reader reads.
    TransacaoSqlite escrevendo(gravador.Sqlite());
    // Goes through the connection that holds the open transaction, so the row stays invisible to
    // others until Confirmar.
    g.Gravar(Uma(1, Desfecho::FalhaEnvio, Hora(2, 1)));
    Historico l(leitor);
    EXPECT_EQ(l.Ultimas(100).size(), 50u);  // the last committed state
    escrevendo.Confirmar();
    // Ends the read transaction. Until then this connection keeps its old snapshot, and the 51st
    // row would not show even after the commit.
    lendo.Reiniciar();
    EXPECT_EQ(l.Ultimas(100).size(), 51u);
}

TEST(CaixaSaida, AlertaGuardadoAteSerEnviadoEAdiadoEntreTentativas) {
    teste::PastaTemporaria pasta;
    {
        BancoHistorico banco(pasta / "historico.sqlite3", BancoHistorico::Modo::Escrita);
        CaixaSaida caixa(banco);
        caixa.Guardar({0, {}, "email", "assunto", "corpo", 0}, Hora(1, 8));
        caixa.GravarSituacao("relatorio:1", Anunciada(true, Hora(1, 8)));
    }
    // Another process (a restart) finds it.
    BancoHistorico banco(pasta / "historico.sqlite3", BancoHistorico::Modo::Uso);
    CaixaSaida caixa(banco);
    std::vector<AlertaGuardado> p = caixa.Pendentes(Hora(1, 8));
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0].assunto, "assunto");
    // Records one attempt made and puts the next off until 09:00.
    caixa.Adiar(p[0].id, 1, Hora(1, 9));
    EXPECT_TRUE(caixa.Pendentes(Hora(1, 8, 30)).empty());
    EXPECT_EQ(caixa.ProximaTentativa({"webhook", "email"}), Hora(1, 9));
    EXPECT_FALSE(caixa.ProximaTentativa({"webhook"}));  // a channel turned off waits for nobody
    // The limit is inclusive: an alert put off until 09:00 is due at 09:00 exactly.
    ASSERT_EQ(caixa.Pendentes(Hora(1, 9)).size(), 1u);
    EXPECT_EQ(caixa.Pendentes(Hora(1, 9))[0].tentativas, 1);
    caixa.MarcarEnviado(p[0].id, Hora(1, 9));
    // Once sent, the alert does not come back, however late one asks.
    EXPECT_TRUE(caixa.Pendentes(Hora(2, 9)).empty());
    EXPECT_FALSE(caixa.ProximaTentativa({"email"}));
    ASSERT_TRUE(caixa.Situacao("relatorio:1"));
    // The state of a report is kept apart from its alerts, so sending the alert leaves it failing.
    EXPECT_TRUE(caixa.Situacao("relatorio:1")->falhando);
    // A key never stored gives no value, rather than a state that says all is well.
    EXPECT_FALSE(caixa.Situacao("relatorio:2"));
}

}  // namespace
}  // namespace revorar
