// Times the products-for-sale sheet on a database built by
// run-products-bench, in the same run, alternating after one warm-up of each:
//   (a) the sheet as built now: GerarPlanilhaProdutosVenda, list and stock
//       figures in a fixed number of statements, cells, file;
//   (p) the sheet as built before: three lookups per product (the reference
//       path of the test support), cells, file;
//   (b) the bare fetch of one statement returning the sheet's columns: the
//       product list with the three sums as left-joined derived tables;
//   (c) the bare fetch of the statements (a) sends, one after the other.
// Prints every run, the medians and ratios, and the cost per product, in wall
// time and in CPU time (see medicao.h).
//   bench_produtos database work-folder [runs [runs-of-p]]
//   bench_produtos database work-folder --pico a|p|b|c
// The second form runs the given path once, alone, and prints the process's
// peak memory. The database is a file (embedded engine)
// or host/port:path (a server); the password comes from ISC_PASSWORD.
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/medicao.h"
#include "db/conexao.h"
#include "db/consulta.h"
#include "platform/programa.h"
#include "produtos_por_produto.h"
#include "report/estoque_produtos.h"
#include "report/planilha_produtos_venda.h"

namespace {

using namespace revorar;
using namespace revorar::bench;

const char* const kSqlUmComando =
    " select cp.id_produto, cp.cd_produto, cp.nm_produto, fab.nm_pesquisa as NM_FABRICANTE, ttp.nm_tp_produto, "
    "tgp.nm_gr_produto, ta.nm_atividade, cp.vl_venda, cp.vl_atacado, cp.vl_minimo, rpe.qt_estoque_atual, m4.Qtde, "
    "m3.qt_produto from cad_produto cp left join cad_pessoa fab on (fab.id_pessoa = cp.id_fabrica) left join "
    "tab_tipo_produto ttp on (ttp.id_tp_produto = cp.id_tp_produto) left join tab_grupo_produto tgp on "
    "(tgp.id_gr_produto = cp.id_gr_produto) left join tab_atividade ta on (ta.id_atividade = cp.id_atividade) "
    "left join CAD_PRODUTO_ESTOQUE rpe on (rpe.id_produto = cp.id_produto) left join (select mci.id_produto, "
    "Sum(mci.qt_produto) as Qtde from mov_nf_comercio_item mci inner join mov_nf_comercio mc on "
    "(mci.id_nf_comercio = mc.id_nf_comercio) where mc.id_tp_mov_estoque = 4 group by mci.id_produto) m4 on "
    "(m4.id_produto = cp.id_produto) left join (select mci.id_produto, SUM(mci.qt_produto) as qt_produto from "
    "mov_nf_comercio_item mci inner join mov_nf_comercio mc on (mc.id_nf_comercio = mci.id_nf_comercio) where "
    "mc.id_tp_mov_estoque = 3 group by mci.id_produto) m3 on (m3.id_produto = cp.id_produto) where cp.st_venda = "
    "'S' order by cp.nm_produto";

const char* const kSqlMascaras =
    " select FM_MASCARA_QUANTIDADE, FM_MASCARA_VALOR from tab_parametro where id_parametro = 1";

size_t Buscar(Conexao& conexao, const char* sql) {
    Consulta q(conexao);
    q.Abrir(sql);
    return q.Linhas();
}

struct Caminho {
    char nome;
    const char* descricao;
    std::function<void(Conexao&)> rodar;
};

// The statements of (a), their own share timed apart.
double listaSegundos = 0;

const Caminho kCaminhos[] = {
    {'a', "generation, set-based", [](Conexao& c) { GerarPlanilhaProdutosVenda("Produtos para Venda", c); }},
    {'p', "generation, per product", [](Conexao& c) { teste::GerarPlanilhaProdutosVendaPorProduto("Por Produto", c); }},
    {'b', "bare fetch, one statement", [](Conexao& c) { Buscar(c, kSqlUmComando); }},
    {'c', "bare fetch, the statements of (a)",
     [](Conexao& c) {
         const auto t = Relogio::now();
         Buscar(c, SqlProdutosVenda().c_str());
         listaSegundos = Segundos(t);
         Buscar(c, kSqlMascaras);
         Buscar(c, kSqlEstoqueAtual);
         Buscar(c, kSqlMovimentosPendentes);
     }},
};

const Caminho& CaminhoDe(char nome) {
    for (const Caminho& c : kCaminhos)
        if (c.nome == nome) return c;
    throw std::invalid_argument(std::string("caminho desconhecido: ") + nome);
}

struct Tempo {
    double parede, cpu;
};

Tempo Medir(const Caminho& c, Conexao& conexao) {
    const double cpu = CpuSegundos();
    const auto t = Relogio::now();
    c.rodar(conexao);
    return {Segundos(t), CpuSegundos() - cpu};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "uso: %s banco pasta-de-trabalho [execuções [execuções-de-p]] | --pico a|p|b|c\n",
                     argv[0]);
        return 2;
    }
    const std::string pasta = argv[2];
    const bool pico = argc > 4 && std::strcmp(argv[3], "--pico") == 0;
    const int execucoes = !pico && argc > 3 ? std::max(1, std::atoi(argv[3])) : 7;
    const int execucoesP = !pico && argc > 4 ? std::max(1, std::atoi(argv[4])) : execucoes;
    try {
        ::mkdir((pasta + "/Sistema").c_str(), 0755);
        DefinirCaminhoPrograma(pasta + "/Sistema/velmoraRevorarOZO");

        const char* senha = std::getenv("ISC_PASSWORD");
        OpcoesConexao opcoes;
        opcoes.banco = argv[1];
        opcoes.senha = senha ? senha : "";
        Conexao conexao(opcoes);
        Transacao transacao(conexao);
        transacao.Parametros = {"read_committed", "rec_version", "nowait"};

        if (pico) {
            const Caminho& c = CaminhoDe(argv[4][0]);
            const double antes = PicoMiB();
            const double segundos = Medir(c, conexao).parede;
            std::printf("peak RSS (%c) %s: %.1f MiB (%.1f MiB after connecting), %.3f s\n", c.nome, c.descricao,
                        PicoMiB(), antes, segundos);
            return 0;
        }

        const size_t produtos = Buscar(conexao, SqlProdutosVenda().c_str());
        std::printf("%zu products for sale\n", produtos);
        std::vector<double> parede[4], cpu[4], lista;
        // Warm-up: pages in the cache (the slow per-product path reads the same).
        for (const Caminho& c : kCaminhos)
            if (c.nome != 'p') Medir(c, conexao);
        const int total = std::max(execucoes, execucoesP);
        for (int i = 0; i < total; ++i) {
            // Every path in every position by turns.
            std::printf("run %d:", i + 1);
            for (int k = 0; k < 4; ++k) {
                const int j = (i + k) % 4;
                const Caminho& c = kCaminhos[j];
                if (c.nome == 'p' ? i >= execucoesP : i >= execucoes) continue;
                const Tempo t = Medir(c, conexao);
                parede[j].push_back(t.parede);
                cpu[j].push_back(t.cpu);
                if (c.nome == 'c') lista.push_back(listaSegundos);
                std::printf(" (%c) %.3f s, cpu %.3f s;", c.nome, t.parede, t.cpu);
            }
            std::printf("\n");
        }

        double m[4], mc[4];
        std::printf("\nmedians (%d runs, %d of p):              wall       cpu\n", execucoes, execucoesP);
        for (int j = 0; j < 4; ++j) {
            m[j] = Mediana(parede[j]);
            mc[j] = Mediana(cpu[j]);
            std::printf("  (%c) %-36s %8.3f s %8.3f s\n", kCaminhos[j].nome, kCaminhos[j].descricao, m[j], mc[j]);
        }
        std::printf("  of (c), the product list alone         %8.3f s\n", Mediana(lista));
        std::printf("ratios, wall: a/c %.2f, a/b %.2f, p/a %.1f; cpu: a/c %.2f, a/b %.2f, p/a %.1f\n", m[0] / m[3],
                    m[0] / m[2], m[1] / m[0], mc[0] / mc[3], mc[0] / mc[2], mc[1] / mc[0]);
        const double n = static_cast<double>(produtos);
        std::printf("per product, wall: (a) %.1f us, (p) %.1f us; cpu: (a) %.1f us, (p) %.1f us\n", m[0] / n * 1e6,
                    m[1] / n * 1e6, mc[0] / n * 1e6, mc[1] / n * 1e6);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_produtos: %s\n", e.what());
        return 1;
    }
}
