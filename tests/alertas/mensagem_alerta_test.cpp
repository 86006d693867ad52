// The words of an alert: the webhook's fields for scripts, the text for people.
#include "alertas/mensagem_alerta.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "datas_iso.h"

namespace revorar {
namespace {

// One late and one recovered event go through ComporAlerta, and the result is read twice: the
// JSON's date fields must be ISO 8601, while the text carried in the same JSON keeps
// day/month/year.
TEST(MensagemAlerta, DatasDoWebhookEmIso8601ETextoComoAGradeMostra) {
    const DataHora agora = DataHora::De(2027, 1, 4, 8, 31);
    EventoAlerta atrasado;
    atrasado.idRelatorio = 4;
    atrasado.relatorio = "Vendas por Produto";
    atrasado.desde = DataHora::De(2027, 1, 4, 7, 30);
    atrasado.falhas = 1;
    atrasado.atrasado = true;
    atrasado.proximaPublicacao = "04/01/2027 06:00";
    atrasado.proximaTentativa = DataHora::De(2027, 1, 4, 8, 32);
    EventoAlerta normal;
    normal.tipo = TipoEvento::Recuperado;
    normal.idRelatorio = 2;
    normal.relatorio = "Vendas por Cliente";
    normal.desde = DataHora::De(2027, 1, 3, 20, 41, 1);
    normal.proximaPublicacao = "05/01/2027 06:00";
    const MensagemAlerta m = ComporAlerta({"servidor-erp", "/opt/erp/Sistema"}, {atrasado, normal}, agora);

    const auto j = nlohmann::json::parse(m.json);
    std::vector<std::string> erradas;
    int datas = 0;
    teste::ProcurarDatasForaDeIso(j, "", erradas, datas);
    EXPECT_TRUE(erradas.empty()) << ::testing::PrintToString(erradas) << "\n" << m.json;
    // One send time, three dates of the late event and two of the recovered one, which has no next
    // attempt set, make 6. The count keeps the check above from passing on a JSON without dates.
    EXPECT_EQ(datas, 6) << m.json;
    // The input 04/01/2027 06:00 has the day first and no seconds: a swapped reading would give
    // 2027-04-01, and :00 has to be added.
    EXPECT_EQ(j["eventos"][0]["proxima_publicacao"], "2027-01-04T06:00:00");
    EXPECT_EQ(j["eventos"][1]["desde"], "2027-01-03T20:41:01");
    EXPECT_EQ(j["quando"], "2027-01-04T08:31:00");
    // What people read stays Brazilian.
    for (const char* trecho : {"a publicação era esperada em 04/01/2027 06:00", "Próxima publicação: 05/01/2027 06:00",
                               "Enviado em 04/01/2027 08:31."})
        EXPECT_NE(j["text"].get<std::string>().find(trecho), std::string::npos) << trecho << "\n" << m.corpo;
}

}  // namespace
}  // namespace revorar
