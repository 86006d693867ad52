// The folder channel on a small file system of its own (tmpfs, mounted here
// as root): the workbook arrives byte for byte under the report's name; a
// full disk, a read-only one and a stop leave the previous file and no
// temporary one; a reader of the folder never sees a cut workbook, and the
// copy marks progress as it goes.
#include "entrega/canal_pasta.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "entrega/canais.h"
#include "pasta_temporaria.h"
#include "platform/arquivos.h"
#include "platform/progresso.h"

namespace revorar {
namespace {

using namespace teste;
using namespace std::chrono_literals;

// A tmpfs of `tamanho` mounted on a folder of its own, unmounted with the object.
class DiscoPequeno {
public:
    explicit DiscoPequeno(const std::string& tamanho) {
        if (::geteuid() != 0) return;
        montado_ = ::mount("tmpfs", pasta_.Caminho().c_str(), "tmpfs", 0, ("size=" + tamanho).c_str()) == 0;
    }
    ~DiscoPequeno() {
        if (montado_) ::umount2(pasta_.Caminho().c_str(), MNT_DETACH);
    }
    DiscoPequeno(const DiscoPequeno&) = delete;
    DiscoPequeno& operator=(const DiscoPequeno&) = delete;

    bool Montado() const { return montado_; }
    const std::string& Caminho() const { return pasta_.Caminho(); }
    bool SomenteLeitura() {
        return ::mount("tmpfs", pasta_.Caminho().c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

private:
    PastaTemporaria pasta_;
    bool montado_ = false;
};

#define MONTAR_OU_PULAR(disco) \
    if (!(disco).Montado()) GTEST_SKIP() << "needs root to mount a tmpfs of its own (the folder channel's disk)"

class CanalPastaTeste : public ::testing::Test {
protected:
    // The report's workbook in the program's Excel folder, of `tamanho` bytes of `letra`.
    PedidoEntrega Pedido(size_t tamanho, char letra = 'n') {
        PedidoEntrega p;
        p.idRelatorio = 7;
        p.relatorio = "Vendas do mês";
        p.arquivo = excel / "Vendas do mês.xls";
        p.nomeArquivo = "Vendas do mês.xls";
        conteudo = std::string(tamanho, letra);
        EscreverArquivo(p.arquivo, conteudo);
        return p;
    }
    static ColunasDestino Colunas(const std::string& servidor, const std::string& pasta = "relatorios") {
        return {.servidor = servidor, .porta = {}, .usuario = {}, .senha = {}, .pasta = pasta};
    }
    static std::vector<std::string> Listagem(const std::string& pasta) {
        std::vector<std::string> nomes = ListarPasta(pasta);
        std::sort(nomes.begin(), nomes.end());
        return nomes;
    }

    PastaTemporaria excel;
    std::string conteudo;
};

TEST_F(CanalPastaTeste, PublicaByteAByteSobreOAnterior) {
    DiscoPequeno disco("8m");
    MONTAR_OU_PULAR(disco);
    const struct {
        std::string servidor, pasta, onde;
    } casos[] = {
        {"file://" + disco.Caminho(), "relatorios", disco.Caminho() + "/relatorios"},
        {"FILE://" + disco.Caminho() + "/", "", disco.Caminho()},
        {"file://" + disco.Caminho(), "relatorios/2024/", disco.Caminho() + "/relatorios/2024"},
    };
    std::filesystem::create_directories(disco.Caminho() + "/relatorios/2024");
    for (const auto& c : casos) {
        SCOPED_TRACE(c.onde);
        EscreverArquivo(c.onde + "/Vendas do mês.xls", "anterior");
        // Every byte value, past one block of the copy.
        const PedidoEntrega p = Pedido((1 << 20) + 4099);
        for (size_t i = 0; i < conteudo.size(); ++i) conteudo[i] = static_cast<char>(i * 7 % 256);
        EscreverArquivo(p.arquivo, conteudo);

        const auto canal = LerDestino(Colunas(c.servidor, c.pasta), {});
        ASSERT_EQ(canal->Falta(), "");
        ASSERT_EQ(canal->Recusa(p), "");
        const ResultadoEntrega r = canal->Entregar(p, {});
        EXPECT_EQ(r.desfecho, DesfechoEntrega::Enviado) << r.Linha();
        EXPECT_EQ(r.nota, "");
        EXPECT_EQ(r.protocolo, "Pasta");
        EXPECT_EQ(r.destino, c.onde);
        EXPECT_EQ(r.bytesRemotos, static_cast<int64_t>(conteudo.size()));
        EXPECT_EQ(LerArquivo(c.onde + "/Vendas do mês.xls"), conteudo);
        const std::vector<std::string> lista = Listagem(c.onde);
        EXPECT_EQ(std::count_if(lista.begin(), lista.end(), [](const std::string& n) { return n.starts_with("."); }), 0)
            << ::testing::PrintToString(lista);
    }
}

// The previous workbook is never cut or removed by a failure, and the
// temporary one goes: a full disk, a disk that became read-only, a stop.
TEST_F(CanalPastaTeste, FalhaDeixaOAnteriorESemTemporario) {
    DiscoPequeno disco("1m");
    MONTAR_OU_PULAR(disco);
    const std::string relatorios = disco.Caminho() + "/relatorios";
    const std::string anterior = std::string(300 << 10, 'a');
    EscreverArquivo(relatorios + "/Vendas do mês.xls", anterior);
    const std::string inicio = "Não foi possível gravar a planilha na pasta '" + relatorios + "': ";
    const std::string fim = ". A planilha não foi enviada; o arquivo anterior na pasta foi mantido.";
    const auto canal = LerDestino(Colunas("file://" + disco.Caminho()), {});

    ResultadoEntrega r = canal->Entregar(Pedido(3 << 20), {});
    EXPECT_EQ(r.desfecho, DesfechoEntrega::Falhou);
    EXPECT_EQ(r.nota, inicio + "disco cheio" + fim);
    EXPECT_EQ(Listagem(relatorios), std::vector<std::string>{"Vendas do mês.xls"});
    EXPECT_EQ(LerArquivo(relatorios + "/Vendas do mês.xls"), anterior);

    r = canal->Entregar(Pedido(3 << 20), {.interromper = [] { return true; }});
    EXPECT_EQ(r.nota, "A gravação da planilha na pasta '" + relatorios + "' foi interrompida" + fim);
    EXPECT_EQ(Listagem(relatorios), std::vector<std::string>{"Vendas do mês.xls"});

    ASSERT_TRUE(disco.SomenteLeitura());
    r = canal->Entregar(Pedido(100 << 10), {});
    EXPECT_EQ(r.desfecho, DesfechoEntrega::Falhou);
    EXPECT_EQ(r.nota, inicio + "o disco é somente leitura" + fim);
    EXPECT_EQ(r.Linha(), "Envio do relatório 7 ('Vendas do mês'): arquivo " + excel / "Vendas do mês.xls" +
                             ", 102400 bytes, pasta '" + relatorios + "': falhou: " + r.nota +
                             " (detalhe: Read-only file system)");
    EXPECT_EQ(Listagem(relatorios), std::vector<std::string>{"Vendas do mês.xls"});
    EXPECT_EQ(LerArquivo(relatorios + "/Vendas do mês.xls"), anterior);
}

// A partner's job polling the folder while a big workbook is written gets
// the previous one or the new one, whole, and nothing else under its name.
TEST_F(CanalPastaTeste, LeitorNuncaVeArquivoCortado) {
    DiscoPequeno disco("160m");
    MONTAR_OU_PULAR(disco);
    const std::string arquivo = disco.Caminho() + "/Vendas do mês.xls";
    const std::string anterior = std::string(8 << 20, 'a');
    EscreverArquivo(arquivo, anterior);
    const PedidoEntrega p = Pedido(48 << 20, 'n');

    std::atomic<bool> terminou{false};
    int anteriores = 0, novos = 0, cortados = 0;
    std::thread leitor([&] {
        for (bool ultima = false; !ultima;) {
            ultima = terminou.load();
            for (const std::string& nome : ListarPasta(disco.Caminho())) {
                if (nome != "Vendas do mês.xls") continue;  // the temporary one is hidden, and no *.xls
                std::string lido;
                try {
                    lido = LerArquivo(arquivo);
                } catch (const std::exception&) {
                    continue;  // renamed between the listing and the read
                }
                if (lido == anterior) ++anteriores;
                else if (lido == conteudo) ++novos;
                else ++cortados;
            }
        }
    });
    // Each block of the copy asks whether to stop: a little wait there lets
    // the reader look many times while the file is being written.
    const uint64_t progresso = ContagemProgresso();
    const ResultadoEntrega r =
        LerDestino(Colunas("file://" + disco.Caminho(), ""), {})->Entregar(p, {.interromper = [] {
                                                                               std::this_thread::sleep_for(2ms);
                                                                               return false;
                                                                           }});
    terminou = true;
    leitor.join();
    EXPECT_EQ(r.desfecho, DesfechoEntrega::Enviado) << r.Linha();
    EXPECT_EQ(cortados, 0);
    EXPECT_GT(anteriores, 0);
    EXPECT_GT(novos, 0);
    // A service's watchdog sees the copy move on, block by block.
    EXPECT_GE(ContagemProgresso() - progresso, 48u);
    RecordProperty("leituras", std::to_string(anteriores) + " anteriores, " + std::to_string(novos) + " novas");
}

TEST_F(CanalPastaTeste, DestinosRecusadosAntesDeGerar) {
    PastaTemporaria raiz;
    const std::string naoEnviada = " A planilha não foi enviada.";
    const struct {
        std::string servidor, pasta, falta, recusa;
    } casos[] = {
        {"file://", "x", "Faltou informar em DS_SERVIDOR_FTP a pasta depois de file://", ""},
        {"file://relatorios", "", "",
         "A pasta 'relatorios' de DS_SERVIDOR_FTP não é um caminho absoluto: escreva file:// e a pasta inteira, como "
         "file:///mnt/relatorios." +
             naoEnviada},
        {"file://" + raiz.Caminho(), "../fora", "",
         "DS_PASTA_FTP '../fora' não é uma pasta dentro de '" + raiz.Caminho() +
             "': use um caminho relativo a ela, sem '..' (ou deixe DS_PASTA_FTP vazio)." + naoEnviada},
        {"file://" + raiz.Caminho(), "a/../../b", "",
         "DS_PASTA_FTP 'a/../../b' não é uma pasta dentro de '" + raiz.Caminho() +
             "': use um caminho relativo a ela, sem '..' (ou deixe DS_PASTA_FTP vazio)." + naoEnviada},
        {"file://" + raiz.Caminho(), "/etc", "",
         "DS_PASTA_FTP '/etc' não é uma pasta dentro de '" + raiz.Caminho() +
             "': use um caminho relativo a ela, sem '..' (ou deixe DS_PASTA_FTP vazio)." + naoEnviada},
        {"file://" + raiz.Caminho(), "x\ny", "",
         "DS_PASTA_FTP contém um caractere de controle e foi recusado." + naoEnviada},
        {"file://" + raiz.Caminho(), "..a/b.", "", ""},  // dots in names are names
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.servidor + " " + c.pasta);
        const auto canal = LerDestino(Colunas(c.servidor, c.pasta), {});
        EXPECT_EQ(canal->Falta(), c.falta);
        if (c.falta.empty()) {
            EXPECT_EQ(canal->Recusa(Pedido(10)), c.recusa);
        }
    }

    // A folder that is not there (a share that is not mounted) is found out
    // when the workbook is to be written.
    const ResultadoEntrega r =
        LerDestino(Colunas("file://" + raiz.Caminho(), "naoexiste"), {})->Entregar(Pedido(10), {});
    EXPECT_EQ(r.desfecho, DesfechoEntrega::Falhou);
    EXPECT_EQ(r.nota, "A pasta '" + raiz / "naoexiste" +
                          "' não existe (ou o disco ou o compartilhamento não está montado)." + naoEnviada);
    EXPECT_FALSE(std::filesystem::exists(raiz / "naoexiste"));
}

}  // namespace
}  // namespace revorar
