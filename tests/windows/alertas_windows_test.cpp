// The alerts from the Windows build, under Wine, to the Linux servers of
// the fixture: an e-mail through aiosmtpd (STARTTLS required, login,
// the tests' authority) with the local zone in its Date, a webhook's POST
// and the heartbeat over HTTPS, all taken from the outbox by the sending
// thread as the monitor does; a server whose certificate the store does
// not know is refused.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <regex>
#include <sstream>
#include <thread>

#include "alertas/remetente.h"
#include "historico/banco_historico.h"
#include "historico/caixa_saida.h"
#include "pasta_temporaria.h"
#include "platform/arquivos.h"
#include "platform/programa.h"
#include "platform/registro.h"
#include "platform/relogio.h"
#include "platform/sistema_windows.h"
#include "servidores_linux.h"

namespace revorar {
namespace {

using namespace std::chrono_literals;

class AlertasWindows : public ::testing::Test {
protected:
    void SetUp() override {
        s = teste::ServidoresLinux::Ler();
        if (!s) GTEST_SKIP() << "the Linux servers are not running (ctest's fixture Servidores.Iniciar starts them)";
        RegistrarEmArquivo(pasta / "registro.log");
        marca = std::to_string(::GetCurrentProcessId()) + "-" + std::to_string(std::time(nullptr));
    }
    void TearDown() override { RegistrarEmArquivo(""); }

    std::string Historico() const { return pasta / "historico.sqlite3"; }
    std::string Registro() const {
        return ArquivoExiste(pasta / "registro.log") ? teste::LerArquivo(pasta / "registro.log") : "";
    }
    void Guardar(const std::string& canal, const std::string& assunto, const std::string& corpo) {
        BancoHistorico banco(Historico(), BancoHistorico::Modo::Uso);
        CaixaSaida(banco).Guardar({0, {}, canal, assunto, corpo, 0}, relogio.Agora());
    }
    std::unique_ptr<Remetente> Iniciar(const AjustesAlertas& a) {
        return std::make_unique<Remetente>(
            a, Historico(), [this] { return relogio.Agora(); }, TemposEnvio{5000, 10000});
    }
    // The files of the server's mailbox, or of its request log, that hold `trecho`.
    static std::vector<std::string> Com(const std::vector<std::string>& textos, const std::string& trecho) {
        std::vector<std::string> r;
        for (const std::string& t : textos)
            if (t.find(trecho) != std::string::npos) r.push_back(t);
        return r;
    }
    std::vector<std::string> Mensagens() const {
        std::vector<std::string> r;
        const std::string caixa = s->Caminho("SMTP_CAIXA");
        for (const std::string& nome : ListarPasta(caixa))
            if (nome != "sessoes.log") r.push_back(teste::LerArquivo(caixa + "\\" + nome));
        return r;
    }
    std::vector<std::string> Pedidos() const {
        std::vector<std::string> r;
        std::istringstream log(teste::LerArquivo(s->Caminho("HTTPS_PEDIDOS")));
        for (std::string linha; std::getline(log, linha);) r.push_back(linha);
        return r;
    }
    template <typename F>
    static bool Esperar(F condicao) {
        for (int vez = 0; vez < 400 && !condicao(); ++vez) std::this_thread::sleep_for(50ms);
        return condicao();
    }

    const teste::ServidoresLinux* s = nullptr;
    teste::PastaTemporaria pasta;
    RelogioSistema relogio;
    std::string marca;  // this run's own, on a server other tests send to
};

// CMakeLists.txt runs these tests in Berlin's zone.
TEST_F(AlertasWindows, EmailPorStartTlsComLoginEOFusoDaZona) {
    AjustesAlertas a;
    a.smtp = s->operator[]("SMTP_URL");
    a.usuario = s->operator[]("SMTP_USUARIO");
    a.senha = s->operator[]("SMTP_SENHA");
    a.de = "monitor@velmora.test";
    a.para = {"ti@velmora.test"};
    a.ca = s->Caminho("AUTORIDADE");
    a.exigirStartTls = true;  // as for a server off the machine
    Guardar("email", "[Revorar] Falha ao publicar Vendas " + marca, "FALHA: Vendas\n");
    const auto remetente = Iniciar(a);
    ASSERT_TRUE(Esperar([&] { return !Com(Mensagens(), marca).empty(); })) << Registro();
    ASSERT_TRUE(remetente->Esvaziar(10s)) << Registro();
    const std::string mensagem = Com(Mensagens(), marca).at(0);
    EXPECT_NE(mensagem.find("Subject: [Revorar] Falha ao publicar Vendas " + marca), std::string::npos) << mensagem;
    std::smatch data;
    ASSERT_TRUE(std::regex_search(
        mensagem, data,
        std::regex(R"((^|\n)Date: [A-Z][a-z]{2}, \d\d [A-Z][a-z]{2} \d{4} \d\d:\d\d:\d\d ([+-]\d{4})\r?\n)")))
        << mensagem;
    EXPECT_TRUE(data[2] == "+0100" || data[2] == "+0200") << data[2];
    EXPECT_EQ(mensagem.find(a.senha), std::string::npos);
    EXPECT_NE(teste::LerArquivo(s->Caminho("SMTP_CAIXA") + "\\sessoes.log").find("tls=True"), std::string::npos);
    EXPECT_NE(Registro().find("Alerta enviado por e-mail (" + a.smtp), std::string::npos) << Registro();
}

TEST_F(AlertasWindows, WebhookEPulsoPorHttpsEAutoridadeDesconhecidaRecusada) {
    AjustesAlertas a;
    a.webhook = s->operator[]("HTTPS_URL") + "/gancho/" + marca;
    a.pulso = s->operator[]("HTTPS_URL") + "/ping/" + marca + "/";
    a.ca = s->Caminho("AUTORIDADE");
    Guardar("webhook", "assunto", R"({"text":"[Revorar] Falha ao publicar Vendas"})");
    {
        const auto remetente = Iniciar(a);
        ASSERT_TRUE(Esperar([&] { return Com(Pedidos(), "/gancho/" + marca).size() == 1; })) << Registro();
        remetente->Pulso(true);
        ASSERT_TRUE(Esperar([&] { return Com(Pedidos(), "/ping/" + marca + "/fail").size() == 1; })) << Registro();
    }
    const std::string gancho = Com(Pedidos(), "/gancho/" + marca).at(0);
    EXPECT_NE(gancho.find(R"("metodo": "POST")"), std::string::npos) << gancho;
    EXPECT_NE(gancho.find(R"("tipo": "application/json; charset=utf-8")"), std::string::npos) << gancho;

    // Only the system's store: the tests' authority is not in it.
    a.ca.clear();
    a.webhook += "/outro";
    Guardar("webhook", "outro", "{}");
    const auto outro = Iniciar(a);
    ASSERT_TRUE(Esperar([&] { return Registro().find("Alerta não enviado pelo webhook") != std::string::npos; }))
        << Registro();
    EXPECT_TRUE(Com(Pedidos(), a.webhook.substr(a.webhook.find("/gancho/"))).empty());
}

}  // namespace
}  // namespace revorar
