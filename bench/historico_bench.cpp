// The run history at the size of a year: 20 reports, about 200,000
// attempts. Measures the cost of writing one attempt (against its 1 ms
// budget), --estado's answer on that file (against 100 ms, in the process
// and as the real program when its path is given) and the file's size
// (against 50 MB).
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <random>
#include <sstream>
#include <string>

#include "alertas/estado.h"
#include "bench/medicao.h"
#include "historico/historico.h"
#include "platform/relogio.h"

using namespace revorar;
using namespace revorar::bench;

int main(int argc, char** argv) {
    char modelo[] = "/tmp/revorar-bench-historico-XXXXXX";
    // mkdtemp writes the final name over the X's in `modelo` itself, hence a writable array;
    // `pasta` then keeps a copy of that name.
    if (!mkdtemp(modelo)) return 1;
    const std::string pasta = modelo;
    const std::string arquivo = pasta + "/velmora/historico.sqlite3";
    constexpr int kRelatorios = 20;
    constexpr int kTentativas = 200000;

    // Read once and used throughout, so the year of attempts, the reports' next dates and the
    // status answer all refer to the same moment.
    const DataHora agora = RelogioSistema().Agora();
    const DataHora inicioAno = agora.MaisDias(-365);
    // Each report gets 200000 / 20 = 10000 attempts, so a step is 365 days / 10000, about 52.6
    // minutes between two attempts of one report.
    const int64_t passo = 365 * DataHora::kTicksPorDia / (kTentativas / kRelatorios);
    // The fixed seed gives the same failures and sizes on every run, so the figures of two runs
    // compare the same load.
    std::mt19937 sorte(42);
    std::vector<double> gravacoes;
    {
        // `banco` and `h` live only in this block: the writer is gone before the file is measured
        // and read back below.
        BancoHistorico banco(arquivo, BancoHistorico::Modo::Escrita);
        Historico h(banco);
        std::vector<RelatorioVisto> vistos;
        for (int r = 1; r <= kRelatorios; ++r)
            vistos.push_back(
                {r, "Vendas por Região " + std::to_string(r), agora.MaisDias(1).Formatar("dd/mm/yyyy hh:nn")});
        h.GravarRelatorios(vistos, agora);
        const auto inicio = bench::Relogio::now();
        for (int i = 0; i < kTentativas; ++i) {
            Tentativa t;
            t.idRelatorio = 1 + i % kRelatorios;
            t.nome = "Vendas por Região " + std::to_string(t.idRelatorio);
            // The quotient is the round and the remainder picks the report: i = 45 gives round 2
            // and report 6, so this attempt starts two steps into the year plus 6 * 40000 ticks,
            // an offset that keeps the reports of one round apart.
            t.inicio = DataHora::DeTicks(inicioAno.Ticks() + (i / kRelatorios) * passo + t.idRelatorio * 40000);
            t.fim = DataHora::DeTicks(t.inicio.Ticks() + 25 * DataHora::kTicksPorSegundo);
            // One in ten fails, with the note a failure leaves.
            const bool falha = sorte() % 10 == 0;
            t.desfecho = falha ? Desfecho::FalhaEnvio : Desfecho::Publicado;
            t.etapa = falha ? "envio" : "";
            t.bytes = 40000 + static_cast<int64_t>(sorte() % 20000);
            t.protocolo = "FTPS";
            t.servidor = "ftp.cliente-" + std::to_string(t.idRelatorio) + ".com.br:21";
            if (falha)
                t.nota =
                    "O servidor FTP ftp.cliente.com.br:21 recusou o usuário ou a senha. A planilha não foi "
                    "enviada e nada foi gravado no servidor.";
            const auto antes = bench::Relogio::now();
            h.Gravar(t);
            // Kept from i = 198000 on, when at least 99% of the attempts are already in the file.
            if (i >= kTentativas - 2000) gravacoes.push_back(Segundos(antes));
        }
        // Spans the whole loop, the building of each attempt included, so the mean covers more
        // than the Gravar calls that the median is taken from.
        const double total = Segundos(inicio);
        h.MarcarPasso(agora);
        // Moves what a write-ahead log still holds into the main file and empties the log;
        // otherwise file_size below could miss the latest rows.
        ExecutarSql(banco.Sqlite(), "pragma wal_checkpoint(truncate)");
        std::printf(
            "gravar uma tentativa: média %.1f µs em %d; mediana das últimas 2000 (arquivo cheio) %.1f µs "
            "(%.3f do limite de 1 ms)\n",
            total / kTentativas * 1e6, kTentativas, Mediana(gravacoes) * 1e6, Mediana(gravacoes) / 1e-3);
    }
    const double mb = static_cast<double>(std::filesystem::file_size(arquivo)) / (1024.0 * 1024.0);
    std::printf("arquivo de um ano (%d relatórios, %d tentativas): %.1f MB (%.2f do limite de 50 MB)\n", kRelatorios,
                kTentativas, mb, mb / 50.0);

    AjustesAlertas ajustes;
    std::vector<double> estados;
    for (int i = 0; i < 21; ++i) {
        std::ostringstream saida;
        const auto antes = bench::Relogio::now();
        MostrarEstado(arquivo, ajustes, agora, false, saida);
        if (i > 0) estados.push_back(Segundos(antes));  // the first reads the file into the page cache
    }
    std::printf("--estado no processo: mediana %.1f ms (%.3f do limite de 100 ms)\n", Mediana(estados) * 1e3,
                Mediana(estados) / 0.1);
    if (argc > 1) {
        std::vector<double> programa;
        // The history sits in velmora/ under `pasta`, so this XDG_STATE_HOME leads the program to
        // it. The time taken also includes the shell that std::system starts.
        const std::string comando = "XDG_STATE_HOME='" + pasta + "' '" + argv[1] + "' --estado >/dev/null";
        for (int i = 0; i < 11; ++i) {
            const auto antes = bench::Relogio::now();
            if (std::system(comando.c_str()) == -1) return 1;
            if (i > 0) programa.push_back(Segundos(antes));
        }
        std::printf("--estado pelo programa (início do processo incluído): mediana %.1f ms (%.3f do limite)\n",
                    Mediana(programa) * 1e3, Mediana(programa) / 0.1);
    }
    if (std::getenv("REVORAR_BENCH_MANTER")) std::printf("histórico mantido em %s\n", arquivo.c_str());
    else std::filesystem::remove_all(pasta);
    return 0;
}
