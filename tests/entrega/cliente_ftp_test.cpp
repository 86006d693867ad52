// The client's cancellation hook: a stop asked for from another thread
// (the program ending) abandons any wait of an upload, in every protocol
// and at every stage, within about a second.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "entrega/envio_arquivo.h"
#include "ouvinte_mudo.h"
#include "pasta_temporaria.h"
#include "portas.h"
#include "servidor_ftp.h"

namespace revorar {
namespace {

using namespace teste;

TEST(ClienteFtp, InterromperAbandonaQualquerEsperaEmQualquerProtocolo) {
    PastaTemporaria pasta;
    const std::string local = pasta / "Vendas.xls";
    // Bigger than the socket buffers, so an unread data connection stalls the transfer.
    EscreverArquivo(local, std::string(32 << 20, 'v'));
    ServidorFtp semRespostaAoStor({.travar = "STOR"});
    ServidorFtp semLerOsDados({.travar = "dados"});
    for (const ServidorFtp* s : {&semRespostaAoStor, &semLerOsDados})
        std::filesystem::create_directories(s->Raiz() + "/relatorios");
    const OuvinteMudo mudo;
    const std::string nada = " A planilha não foi enviada e nada foi gravado no servidor.";
    // The stop leaves no time to look for the temporary file.
    const std::string incompleto =
        " A planilha não foi enviada; o arquivo anterior no servidor foi mantido, e o arquivo temporário '";
    const struct {
        const char* nome;
        std::string host;
        int porta;
        std::string servidor;  // as the note names it
        std::string situacao;  // what the note says the server holds
    } casos[] = {
        {"FTP, à espera da resposta ao STOR", "127.0.0.1", semRespostaAoStor.Porta(), "servidor FTP", incompleto},
        {"FTP, dados que o servidor não lê", "127.0.0.1", semLerOsDados.Porta(), "servidor FTP", incompleto},
        {"FTP, servidor mudo na saudação", "127.0.0.1", mudo.Porta(), "servidor FTP", nada},
        {"FTPS explícito, servidor mudo", "ftpes://127.0.0.1", mudo.Porta(), "servidor FTPS", nada},
        {"FTPS implícito, servidor mudo no TLS", "ftps://127.0.0.1", mudo.Porta(), "servidor FTPS", nada},
        {"SFTP, servidor mudo no SSH", "sftp://127.0.0.1", mudo.Porta(), "servidor SFTP", nada},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // Every limit of its own a minute away: only the stop can end it.
        ClienteFtp ftp(TemposFtp{
            .conexaoMs = 60000, .respostaS = 60, .aceiteMs = 60000, .velocidadeMinima = 1, .tempoVelocidadeS = 60});
        ftp.Endereco = *LerEnderecoFtp(c.host);
        ftp.Porta = c.porta;
        ftp.Usuario = "publicador";
        ftp.Senha = "s3nh@ secreta";
        std::atomic<bool> parar{false};
        ftp.Interromper = [&parar] { return parar.load(); };
        std::thread quemPara([&parar] {
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            parar = true;
        });
        const auto inicio = std::chrono::steady_clock::now();
        try {
            EnviarArquivo(ftp, "relatorios", local, "Vendas.xls", 32 << 20);
            ADD_FAILURE() << "the upload cannot end well";
        } catch (const ErroFtp& e) {
            EXPECT_TRUE(e.Interrompido());
            const std::string texto = e.what();
            const std::string esperado = "O envio da planilha para o " + c.servidor +
                                         " 127.0.0.1:" + std::to_string(c.porta) + " foi interrompido." + c.situacao;
            if (c.situacao == nada) EXPECT_EQ(texto, esperado);
            else EXPECT_TRUE(texto.starts_with(esperado) && texto.ends_with(".part' pode ter ficado lá.")) << texto;
        }
        const auto depois = std::chrono::steady_clock::now() - inicio;
        quemPara.join();
        // Half a second before the stop, at most a second after it (curl
        // asks once a second); the limits would take a minute.
        EXPECT_LT(depois, std::chrono::seconds(3));
        RecordProperty(c.nome, std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(depois).count()));
        EXPECT_FALSE(ftp.Conectado());
    }
}

}  // namespace
}  // namespace revorar
