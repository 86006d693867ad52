// The table of channels: the server text picks the channel, which says what
// the row lacks and refuses a destination it cannot use before anything is
// built or sent; a scheme no channel takes is refused, never sent by FTP.
#include "entrega/entrega.h"

#include <gtest/gtest.h>

#include "entrega/canais.h"
#include "entrega/canal_ftp.h"
#include "pasta_temporaria.h"

namespace revorar {
namespace {

using namespace teste;

ColunasDestino Colunas(const std::string& servidor) {
    return {.servidor = servidor, .porta = 2121, .usuario = "publicador", .senha = "segredo-42", .pasta = "relatorios"};
}

PedidoEntrega Pedido() {
    PedidoEntrega p;
    p.idRelatorio = 7;
    p.relatorio = "Vendas do mês";
    p.nomeArquivo = "Vendas do mês.xls";
    return p;
}

TEST(Entrega, OCanalVemDoEsquemaEORecusadoNaoGeraNada) {
    const std::string desconhecido =
        "O relatório 'Vendas do mês' tem em DS_SERVIDOR_FTP '{s}', de um protocolo que o monitor não conhece: "
        "escreva só o nome do servidor (FTP) ou comece por ftpes://, ftps://, sftp://, mailto: ou file://. A planilha "
        "não foi enviada.";
    const struct {
        std::string servidor;
        std::string recusa;  // {s}: the server text
    } casos[] = {
        {"127.0.0.1", ""},
        {"ftpes://127.0.0.1", ""},
        {"FTPS://127.0.0.1/", ""},
        {"sftp://127.0.0.1", ""},
        {"http://127.0.0.1", desconhecido},
        {"ftp://127.0.0.1", desconhecido},  // plain FTP is written without a scheme
        {"127.0.0.1\n", "Servidor FTP inválido: '(caractere de controle)'. A planilha não foi enviada."},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.servidor);
        const auto canal = LerDestino(Colunas(c.servidor), {});
        ASSERT_NE(canal, nullptr);
        EXPECT_EQ(canal->Falta(), "");
        std::string recusa = c.recusa;
        if (const size_t i = recusa.find("{s}"); i != std::string::npos) recusa.replace(i, 3, c.servidor);
        EXPECT_EQ(canal->Recusa(Pedido()), recusa);
    }

    ColunasDestino pasta = Colunas("127.0.0.1");
    pasta.pasta = "relatorios\r\nDELE x";
    EXPECT_EQ(LerDestino(pasta, {})->Recusa(Pedido()),
              "DS_PASTA_FTP contém um caractere de controle e foi recusado. A planilha não foi "
              "enviada.");
}

// The FTP family needs all five columns, whatever its scheme; an unknown
// scheme is not taken for FTP, so its empty columns are not what it lacks.
TEST(Entrega, FtpSemUmaDasCincoColunas) {
    for (const std::string servidor : {"127.0.0.1", "sftp://127.0.0.1"}) {
        ColunasDestino c = Colunas(servidor);
        for (std::string* coluna : {&c.pasta, &c.usuario, &c.senha}) {
            const std::string antes = *coluna;
            coluna->clear();
            EXPECT_EQ(LerDestino(c, {})->Falta(), kMsgFaltouFtp) << servidor;
            *coluna = antes;
        }
        c.porta.reset();
        EXPECT_EQ(LerDestino(c, {})->Falta(), kMsgFaltouFtp) << servidor;
    }
    EXPECT_EQ(LerDestino({}, {})->Falta(), kMsgFaltouFtp);  // no server: a plain host that is empty
    ColunasDestino desconhecido;
    desconhecido.servidor = "http://127.0.0.1";
    EXPECT_EQ(LerDestino(desconhecido, {})->Falta(), "");
}

TEST(Entrega, RecusadoNaEntregaNaoEnviaNemMostraASenha) {
    PastaTemporaria pasta;
    PedidoEntrega p = Pedido();
    p.arquivo = pasta / "Vendas do mês.xls";
    EscreverArquivo(p.arquivo, std::string(1234, 'v'));
    ColunasDestino colunas = Colunas("127.0.0.1");
    colunas.usuario = "publicador\r\nDELE x";

    const ResultadoEntrega r = LerDestino(colunas, {})->Entregar(p, {});
    EXPECT_EQ(r.desfecho, DesfechoEntrega::Falhou);
    EXPECT_EQ(r.nota, "DS_USUARIO_FTP contém um caractere de controle e foi recusado. A planilha não foi enviada.");
    EXPECT_EQ(r.bytes, 1234);
    EXPECT_EQ(r.Linha(), "Envio do relatório 7 ('Vendas do mês'): arquivo " + p.arquivo +
                             ", 1234 bytes, servidor 127.0.0.1:2121, pasta 'relatorios': falhou: " + r.nota);
    EXPECT_EQ(r.Linha().find("segredo-42"), std::string::npos);
}

}  // namespace
}  // namespace revorar
