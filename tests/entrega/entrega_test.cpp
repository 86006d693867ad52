// The delivery interface: the server text picks the channel, a destination
// no channel can use is refused before anything is built or sent, and the
// outcome's log line never carries the password.
#include "entrega/entrega.h"

#include <gtest/gtest.h>

#include "pasta_temporaria.h"

namespace revorar {
namespace {

using namespace teste;

// Fills every destination field with a usable value, so that with a bad server text any refusal
// comes from that text alone. The file path stays unset; the test that delivers sets it.
PedidoEntrega Pedido(const std::string& servidor) {
    PedidoEntrega p;
    p.idRelatorio = 7;
    p.relatorio = "Vendas do mês";
    p.destino = {.servidor = servidor,
                 .porta = 2121,
                 .usuario = "publicador",
                 .senha = "segredo-42",
                 .pasta = "relatorios",
                 .nomeRemoto = "Vendas do mês.xls"};
    return p;
}

// Having a channel and being accepted are separate answers: the last row finds a channel by its
// missing scheme, yet is refused for the line feed in the name.
TEST(Entrega, OCanalVemDoEsquemaEORecusadoNaoGeraNada) {
    const std::string desconhecido =
        "O relatório 'Vendas do mês' tem em DS_SERVIDOR_FTP '{s}', de um protocolo que o monitor não conhece: "
        "escreva só o nome do servidor (FTP), ou ftpes://, ftps:// ou sftp:// antes dele. A planilha não foi enviada.";
    const struct {
        std::string servidor;
        bool canal;
        std::string recusa;  // {s}: the server text
    } casos[] = {
        {"127.0.0.1", true, ""},
        {"ftpes://127.0.0.1", true, ""},
        {"FTPS://127.0.0.1/", true, ""},
        {"sftp://127.0.0.1", true, ""},
        {"http://127.0.0.1", false, desconhecido},
        {"ftp://127.0.0.1", false, desconhecido},  // plain FTP is written without a scheme
        {"127.0.0.1\n", true, "Servidor FTP inválido: '(caractere de controle)'. A planilha não foi enviada."},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.servidor);
        const PedidoEntrega p = Pedido(c.servidor);
        EXPECT_EQ(CanalPara(p.destino) != nullptr, c.canal);
        std::string recusa = c.recusa;
        if (const size_t i = recusa.find("{s}"); i != std::string::npos) recusa.replace(i, 3, c.servidor);
        EXPECT_EQ(RecusaDestino(p), recusa);
    }

    PedidoEntrega pasta = Pedido("127.0.0.1");
    // FTP commands end at CR LF, so this folder name, sent as it stands, would carry a second
    // command, DELE x.
    pasta.destino.pasta = "relatorios\r\nDELE x";
    EXPECT_EQ(RecusaDestino(pasta),
              "DS_PASTA_FTP contém um caractere de controle e foi recusado. A planilha não foi "
              "enviada.");
}

TEST(Entrega, RecusadoNaEntregaDizOQueFoiEnviadoSemASenha) {
    PastaTemporaria pasta;
    PedidoEntrega p = Pedido("http://127.0.0.1");
    p.arquivo = pasta / "Vendas do mês.xls";
    // The result must report these 1234 bytes even though nothing is sent; the test sets no size
    // on the request.
    EscreverArquivo(p.arquivo, std::string(1234, 'v'));

    const ResultadoEntrega r = Entregar(p, {});
    EXPECT_EQ(r.desfecho, DesfechoEntrega::Falhou);
    // The same refusal text comes back whether the destination is checked beforehand or only at
    // delivery.
    EXPECT_EQ(r.nota, RecusaDestino(p));
    EXPECT_EQ(r.bytes, 1234);
    EXPECT_EQ(r.Linha(), "Envio do relatório 7 ('Vendas do mês'): arquivo " + p.arquivo +
                             ", 1234 bytes, servidor http://127.0.0.1:2121, pasta 'relatorios': falhou: " + r.nota);
    EXPECT_EQ(r.Linha().find("segredo-42"), std::string::npos);
}

}  // namespace
}  // namespace revorar
