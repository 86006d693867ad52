// The table of settings: each name once, numbers within their range or
// their default with the words the log shows, and once the program has
// taken its settings, what everyone reads whatever the environment does.
// Its own test program: the settings fixed here stay fixed for the process.
#include "platform/ajustes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <stdexcept>

namespace revorar {
namespace {

TEST(Ajustes, NumeroForaDaFaixaUsaOPadraoERecusaComAsPalavrasDoRegistro) {
    struct Caso {
        const char* valor;  // nullptr: unset
        long numero;
        bool recusado;
    } casos[] = {
        {nullptr, 60000, false}, {"", 60000, false},
        {" 500 ", 500, false},   {"86400000", 86400000, false},
        {"0", 60000, true},      {"-3", 60000, true},
        {"60s", 60000, true},    {"86400001", 60000, true},
        {"um", 60000, true},     {"99999999999999999999", 60000, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.valor ? c.valor : "(sem valor)");
        const Ajustes a = c.valor ? Ajustes::De({{"REVORAR_INTERVALO_MS", c.valor}}) : Ajustes::De({});
        EXPECT_EQ(a.Numero("REVORAR_INTERVALO_MS"), c.numero);
        EXPECT_EQ(a.Recusa("REVORAR_INTERVALO_MS").has_value(), c.recusado);
        EXPECT_EQ(a.Recusas().size(), c.recusado ? 1u : 0u);
    }
    EXPECT_EQ(Ajustes::De({{"REVORAR_ALERTA_FALHAS", "cinco"}}).Recusas(),
              (std::vector<std::string>{"REVORAR_ALERTA_FALHAS recusado ('cinco' não é um número válido); usando 3"}));
}

TEST(Ajustes, CadaNomeUmaVezENenhumNomeDeFora) {
    std::set<std::string_view> nomes;
    for (const DefinicaoAjuste& d : TabelaAjustes()) {
        SCOPED_TRACE(std::string(d.nome));
        EXPECT_TRUE(nomes.insert(d.nome).second);
        EXPECT_FALSE(d.ajuda.empty());
        EXPECT_FALSE(d.doc.empty());
        EXPECT_FALSE(d.padraoDoc.empty());
        if (d.Numero()) {
            const Ajustes vazio = Ajustes::De({});
            EXPECT_EQ(std::to_string(vazio.Numero(d.nome)), d.padrao);  // the default lies in the range
            EXPECT_GE(vazio.Numero(d.nome), d.minimo);
        }
    }
    EXPECT_THROW(DefinicaoDe("REVORAR_NAO_EXISTE"), std::logic_error);
    EXPECT_THROW(Ajustes::De({{"REVORAR_NAO_EXISTE", "1"}}), std::logic_error);
    EXPECT_THROW(Ajustes::De({}).Numero("ISC_USER"), std::logic_error);  // a text
}

TEST(Ajustes, UmaVezFixadosValemSobreOAmbiente) {
    setenv("REVORAR_FTP_CA", "/antes.pem", 1);
    setenv("ISC_PASSWORD", "", 1);
    unsetenv("ISC_PASSWORD_FILE");
    EXPECT_EQ(TextoAjuste("REVORAR_FTP_CA"), "/antes.pem");  // nothing fixed yet: the environment now
    FixarAjustes(Ajustes::DoAmbiente());
    setenv("REVORAR_FTP_CA", "/depois.pem", 1);
    setenv("ISC_PASSWORD_FILE", "/senha", 1);
    unsetenv("ISC_PASSWORD");
    EXPECT_EQ(TextoAjuste("REVORAR_FTP_CA"), "/antes.pem");
    EXPECT_EQ(Ajuste("ISC_PASSWORD"), std::optional<std::string>(""));  // set, even empty
    EXPECT_EQ(Ajuste("ISC_PASSWORD_FILE"), std::nullopt);
    EXPECT_EQ(NumeroAjuste("REVORAR_HISTORICO_DIAS"), 180);
}

}  // namespace
}  // namespace revorar
