// The alerts' settings from the environment: which URLs are accepted, when
// STARTTLS is required, and the password file's checks.
#include "platform/ajustes.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>

#include "alertas/ajustes_alertas.h"
#include "pasta_temporaria.h"
#include "platform/erro.h"

namespace revorar {
namespace {

// Sets the variables for one test and restores them after.
class Ambiente {
public:
    void Definir(const char* nome, const std::string& valor) {
        if (const char* v = std::getenv(nome)) antigos_.push_back({nome, v, true});
        else antigos_.push_back({nome, "", false});
        setenv(nome, valor.c_str(), 1);
    }
    ~Ambiente() {
        // Last set, first put back: a name set twice gets its first value.
        for (size_t i = antigos_.size(); i-- > 0;)
            if (antigos_[i].havia) setenv(antigos_[i].nome, antigos_[i].valor.c_str(), 1);
            else unsetenv(antigos_[i].nome);
    }

private:
    struct Antigo {
        const char* nome;
        std::string valor;
        bool havia;
    };
    std::vector<Antigo> antigos_;
};

TEST(AjustesAlertas, EnderecosAceitosERecusados) {
    struct Caso {
        const char* smtp;
        bool email;  // the channel stays on
        bool exigeStartTls;
    } casos[] = {
        {"smtps://mail.exemplo.com.br", true, false},
        {"smtp://mail.exemplo.com.br:587", true, true},  // STARTTLS or nothing
        {"smtp://127.0.0.1:2525", true, false},          // a local relay may speak plain SMTP
        {"smtp://localhost", true, false},
        {"smtp://127.8.9.10:25", true, false},  // the whole of 127.0.0.0/8
        {"smtp://[::1]:2525", true, false},
        {"smtp://127.example.com:25", true, true},  // a name, wherever it points
        {"smtp://127.0.0.1.example.com", true, true},
        {"http://mail.exemplo.com.br", false, false},
        {"mail.exemplo.com.br", false, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.smtp);
        Ambiente amb;
        amb.Definir("REVORAR_ALERTA_SMTP", c.smtp);
        amb.Definir("REVORAR_ALERTA_PARA", " ti@exemplo.com.br , gerente@exemplo.com.br,");
        std::vector<std::string> avisos;
        const AjustesAlertas a = AjustesAlertasDoAmbiente(avisos);
        EXPECT_EQ(a.Email(), c.email);
        EXPECT_EQ(avisos.empty(), c.email);
        if (c.email) {
            EXPECT_EQ(a.exigirStartTls, c.exigeStartTls);
            EXPECT_EQ(a.para, (std::vector<std::string>{"ti@exemplo.com.br", "gerente@exemplo.com.br"}));
        }
    }
    struct CasoHttp {
        const char* url;
        bool aceito;
    } http[] = {
        {"https://hooks.exemplo.com/T000/B000/segredo", true},
        {"http://127.0.0.1:8080/gancho", true},
        {"http://hooks.exemplo.com/gancho", false},  // a plain URL off the machine would show the alert to anyone
        {"http://127.example.com/gancho", false},
        {"ftp://hooks.exemplo.com/", false},
    };
    for (const CasoHttp& c : http) {
        SCOPED_TRACE(c.url);
        Ambiente amb;
        amb.Definir("REVORAR_ALERTA_WEBHOOK", c.url);
        amb.Definir("REVORAR_PULSO_URL", c.url);
        std::vector<std::string> avisos;
        const AjustesAlertas a = AjustesAlertasDoAmbiente(avisos);
        EXPECT_EQ(a.Webhook(), c.aceito);
        EXPECT_EQ(a.pulso.empty(), !c.aceito);
        EXPECT_EQ(avisos.size(), c.aceito ? 0u : 2u);
    }
    // Numbers: defaults, and a refused value falls back to them; the table says why.
    Ambiente amb;
    amb.Definir("REVORAR_ALERTA_FALHAS", "cinco");
    amb.Definir("REVORAR_ALERTA_LEMBRETE_H", "6");
    std::vector<std::string> avisos;
    const AjustesAlertas a = AjustesAlertasDoAmbiente(avisos);
    EXPECT_EQ(a.falhas, 3);
    EXPECT_EQ(a.lembreteH, 6);
    EXPECT_EQ(a.atrasoMin, 60);
    EXPECT_EQ(a.historicoDias, 180);
    EXPECT_TRUE(avisos.empty());
    EXPECT_EQ(Ajustes::DoAmbiente().Recusas(),
              (std::vector<std::string>{"REVORAR_ALERTA_FALHAS recusado ('cinco' não é um número válido); usando 3"}));
    EXPECT_EQ(EnderecoVisivel("https://usuario:segredo@hooks.exemplo.com/T0/segredo?x=1"),
              "https://hooks.exemplo.com:443");
}

TEST(AjustesAlertas, SenhaDeArquivoOuCredencialComAsMesmasRegrasDoBanco) {
    teste::PastaTemporaria pasta;
    const std::string arquivo = pasta / "senha";
    teste::EscreverArquivo(arquivo, "s3nh@ do alerta\nresto\n");
    ::chmod(arquivo.c_str(), 0600);
    {
        Ambiente amb;
        amb.Definir("REVORAR_ALERTA_SENHA_FILE", arquivo);
        std::vector<std::string> avisos;
        EXPECT_EQ(AjustesAlertasDoAmbiente(avisos).senha, "s3nh@ do alerta");
        ::chmod(arquivo.c_str(), 0644);
        try {
            AjustesAlertasDoAmbiente(avisos);
            ADD_FAILURE() << "um arquivo que outros leem foi aceito";
        } catch (const Erro& e) {
            const std::string texto = e.what();
            EXPECT_NE(texto.find(arquivo), std::string::npos) << texto;
            EXPECT_NE(texto.find("chmod 600"), std::string::npos) << texto;
            EXPECT_EQ(texto.find("s3nh@"), std::string::npos) << texto;
        }
        ::chmod(arquivo.c_str(), 0600);
    }
    // Under systemd: the credential alerta_senha in CREDENTIALS_DIRECTORY.
    teste::EscreverArquivo(pasta / "credenciais/alerta_senha", "da credencial\n");
    ::chmod((pasta / "credenciais/alerta_senha").c_str(), 0600);
    Ambiente amb;
    amb.Definir("CREDENTIALS_DIRECTORY", pasta / "credenciais");
    std::vector<std::string> avisos;
    EXPECT_EQ(AjustesAlertasDoAmbiente(avisos).senha, "da credencial");
    amb.Definir("REVORAR_ALERTA_SENHA_FILE", arquivo);  // the variable wins
    EXPECT_EQ(AjustesAlertasDoAmbiente(avisos).senha, "s3nh@ do alerta");
}

}  // namespace
}  // namespace revorar
