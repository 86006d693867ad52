// Deliveries against real servers on 127.0.0.1: aiosmtpd with STARTTLS (or
// TLS from the start), AUTH required, and a certificate of a test
// authority; an HTTPS endpoint for the webhook and the heartbeat.
#include <gtest/gtest.h>

#include <chrono>
#include <clocale>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <future>
#include <nlohmann/json.hpp>
#include <set>
#include <thread>

#include "alertas/alertas.h"
#include "alertas/remetente.h"
#include "historico/caixa_saida.h"
#include "mensagens_gravadas.h"
#include "pasta_temporaria.h"
#include "platform/registro.h"
#include "platform/relogio.h"
#include "processo.h"
#include "servidores_alerta.h"

namespace revorar {
namespace {

using namespace std::chrono;
namespace fs = std::filesystem;

class EnvioAlerta : public ::testing::Test {
protected:
    EnvioAlerta() { RegistrarEmArquivo(pasta / "registro.log"); }
    ~EnvioAlerta() override { RegistrarEmArquivo(""); }

    AjustesAlertas Email(const teste::ServidorSmtp& smtp) {
        AjustesAlertas a;
        a.smtp = smtp.Url();
        a.usuario = smtp.Config().usuario;
        a.senha = smtp.Config().senha;
        a.de = "monitor@velmora.test";
        a.para = {"ti@velmora.test", "gerente@velmora.test"};
        a.ca = autoridade.Certificado();
        a.exigirStartTls = true;  // as for a server off the machine
        return a;
    }
    void Guardar(const std::string& canal, const std::string& assunto, const std::string& corpo) {
        BancoHistorico banco(Historico(), BancoHistorico::Modo::Uso);
        CaixaSaida(banco).Guardar({0, {}, canal, assunto, corpo, 0}, relogio.Agora());
    }
    size_t Pendentes() {
        BancoHistorico banco(Historico(), BancoHistorico::Modo::Uso);
        return CaixaSaida(banco).Pendentes(DataHora::DeTicks(INT64_MAX)).size();
    }
    std::string Historico() const { return pasta / "historico.sqlite3"; }
    std::string Registro() const {
        return std::filesystem::exists(pasta / "registro.log") ? teste::LerArquivo(pasta / "registro.log") : "";
    }
    bool EsperarRegistro(const std::string& trecho, double segundos) {
        const auto fim = steady_clock::now() + duration<double>(segundos);
        while (Registro().find(trecho) == std::string::npos) {
            if (steady_clock::now() > fim) return false;
            std::this_thread::sleep_for(milliseconds(50));
        }
        return true;
    }
    std::unique_ptr<Remetente> Iniciar(const AjustesAlertas& a) {
        return std::make_unique<Remetente>(
            a, Historico(), [this] { return relogio.Agora(); }, TemposEnvio{3000, 5000});
    }
    // E-mail to a relay on `porta` of 127.0.0.1, STARTTLS required.
    AjustesAlertas EmailNaPorta(int porta) {
        AjustesAlertas a;
        a.smtp = "smtp://127.0.0.1:" + std::to_string(porta);
        a.usuario = "alertas@velmora.test";
        a.senha = "s3nh@ do alerta";
        a.de = "monitor@velmora.test";
        a.para = {"ti@velmora.test"};
        a.ca = autoridade.Certificado();
        a.exigirStartTls = true;
        return a;
    }

    teste::PastaTemporaria pasta;
    teste::AutoridadeTeste autoridade{"Autoridade dos alertas"};
    RelogioSistema relogio;
};

TEST_F(EnvioAlerta, EmailComStartTlsEAutenticacaoChegaLegivel) {
    for (const char* modo : {"starttls", "smtps"}) {
        SCOPED_TRACE(modo);
        teste::ServidorSmtp smtp(autoridade, {.modo = modo});
        Guardar("email", "[Revorar] Falha ao publicar Vendas Março (servidor-erp)",
                "FALHA: Vendas Março\n.linha com ponto\nÚltima observação: ação\n");
        auto remetente = Iniciar(Email(smtp));
        ASSERT_TRUE(smtp.EsperarMensagens(1, 20)) << Registro();
        ASSERT_TRUE(remetente->Esvaziar(seconds(10)));
        EXPECT_EQ(Pendentes(), 0u);
        const teste::EmailLido e = teste::LerEmail(smtp.Mensagens()[0]);
        EXPECT_EQ(e.assunto, "[Revorar] Falha ao publicar Vendas Março (servidor-erp)");
        EXPECT_EQ(e.tipo, "text/plain");
        EXPECT_EQ(e.charset, "utf-8");
        EXPECT_EQ(e.corpo, "FALHA: Vendas Março\n.linha com ponto\nÚltima observação: ação\n");
        EXPECT_NE(e.de.find("monitor@velmora.test"), std::string::npos);
        EXPECT_EQ(e.para, "ti@velmora.test, gerente@velmora.test");
        EXPECT_NE(smtp.Sessoes().find("auth PLAIN ok"), std::string::npos) << smtp.Sessoes();
        // aiosmtpd marks the STARTTLS sessions only; smtps:// is TLS from its first byte.
        if (std::string(modo) == "starttls") {
            EXPECT_NE(smtp.Sessoes().find("tls=True"), std::string::npos) << smtp.Sessoes();
        }
        EXPECT_EQ(e.bruto.find(smtp.Config().senha), std::string::npos);
        EXPECT_NE(Registro().find("Alerta enviado por e-mail (" + smtp.Url()), std::string::npos) << Registro();
    }
    EXPECT_EQ(Registro().find("s3nh@"), std::string::npos) << Registro();
}

TEST_F(EnvioAlerta, NomeDeRelatorioComQuebraDeLinhaNaoAcrescentaCabecalhos) {
    teste::ServidorSmtp smtp(autoridade, {});
    Guardar("email", "[Revorar] Falha ao publicar Vendas\r\nBcc: intruso@fora.test\r\n", "corpo\n");
    auto remetente = Iniciar(Email(smtp));
    ASSERT_TRUE(smtp.EsperarMensagens(1, 20)) << Registro();
    const teste::EmailLido e = teste::LerEmail(smtp.Mensagens()[0]);
    EXPECT_EQ(e.bruto.find("\nBcc:"), std::string::npos) << e.bruto;
    EXPECT_EQ(smtp.Sessoes().find("intruso"), std::string::npos) << smtp.Sessoes();
    EXPECT_EQ(e.assunto.rfind("[Revorar] Falha ao publicar Vendas Bcc: intruso@fora.test", 0), 0u) << e.assunto;
}

TEST_F(EnvioAlerta, RecusasFicamGuardadasEViramLinhasDoRegistro) {
    struct Caso {
        const char* nome;
        std::function<void(AjustesAlertas&)> estragar;
        const char* motivo;
    } casos[] = {
        // What failed in Portuguese, then curl's own words.
        {"certificado de outra autoridade", [](AjustesAlertas& a) { a.ca.clear(); },
         "o certificado do servidor foi recusado (detalhe: curl 60: "},
        {"senha errada", [](AjustesAlertas& a) { a.senha = "outra"; },
         "o servidor recusou o usuário ou a senha (detalhe: curl 67: Login denied"},
    };
    Guardar("email", "assunto", "corpo");
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        teste::ServidorSmtp smtp(autoridade, {});
        AjustesAlertas a = Email(smtp);
        c.estragar(a);
        auto remetente = Iniciar(a);
        ASSERT_TRUE(EsperarRegistro(c.motivo, 20)) << Registro();
        EXPECT_FALSE(remetente->Esvaziar(milliseconds(200)));
        EXPECT_TRUE(smtp.Mensagens().empty());
        EXPECT_NE(Registro().find("Alerta não enviado por e-mail (" + smtp.Url() + "), tentativa "), std::string::npos)
            << Registro();
    }
    EXPECT_EQ(Pendentes(), 1u);
    EXPECT_EQ(Registro().find("s3nh@"), std::string::npos) << Registro();
}

TEST_F(EnvioAlerta, ServidorForaDoArEntregaDepoisDeUmReinicio) {
    // Down: connections are closed at once, on a port kept for the server that comes later.
    auto fora = std::make_unique<teste::ServidorSmtp>(autoridade, teste::ServidorSmtp::Opcoes{.modo = "fechar"});
    const int porta = fora->Porta();
    const AjustesAlertas a = EmailNaPorta(porta);
    Guardar("email", "guardado", "corpo");
    {
        auto remetente = Iniciar(a);
        ASSERT_TRUE(EsperarRegistro("tentativa 1", 20)) << Registro();
    }
    EXPECT_EQ(Pendentes(), 1u);
    fora.reset();
    teste::ServidorSmtp smtp(autoridade, {.porta = porta});
    auto remetente = Iniciar(a);  // the next start tries at once, whatever the wait set before
    ASSERT_TRUE(smtp.EsperarMensagens(1, 20)) << Registro();
    EXPECT_EQ(teste::LerEmail(smtp.Mensagens()[0]).assunto, "guardado");
    EXPECT_EQ(Remetente::Espera(1), seconds(15));
    EXPECT_EQ(Remetente::Espera(3), seconds(60));
    EXPECT_EQ(Remetente::Espera(50), seconds(1800));
}

TEST_F(EnvioAlerta, ServidorQueVoltaRecebeANovaTentativaSemReinicio) {
    auto fora = std::make_unique<teste::ServidorSmtp>(autoridade, teste::ServidorSmtp::Opcoes{.modo = "fechar"});
    const int porta = fora->Porta();
    Guardar("email", "guardado", "corpo");
    teste::RelogioAdiantavel relogioEnvio;
    auto remetente = std::make_unique<Remetente>(
        EmailNaPorta(porta), Historico(), [&] { return relogioEnvio.Agora(); }, TemposEnvio{3000, 5000});
    ASSERT_TRUE(EsperarRegistro("tentativa 1", 20)) << Registro();
    ASSERT_NE(Registro().find("nova tentativa em 15 s"), std::string::npos) << Registro();
    fora.reset();
    teste::ServidorSmtp smtp(autoridade, {.porta = porta});
    // The thread looks at the outbox again within 5 s and finds nothing due yet.
    std::this_thread::sleep_for(seconds(6));
    // 20 s later, with no new alert and no restart, the promised attempt comes.
    relogioEnvio.Adiantar(seconds(20));
    ASSERT_TRUE(smtp.EsperarMensagens(1, 20)) << Registro();
    EXPECT_EQ(teste::LerEmail(smtp.Mensagens()[0]).assunto, "guardado");
    EXPECT_TRUE(remetente->Esvaziar(seconds(10)));
    EXPECT_EQ(Pendentes(), 0u);
}

TEST_F(EnvioAlerta, DestinatarioRecusadoNaoImpedeOsOutros) {
    teste::ServidorSmtp smtp(autoridade, {.recusar = {"removido@velmora.test"}});
    AjustesAlertas a = Email(smtp);
    a.para = {"ti@velmora.test", "removido@velmora.test", "gerente@velmora.test"};
    Guardar("email", "para três", "corpo\n");
    auto remetente = Iniciar(a);
    ASSERT_TRUE(smtp.EsperarMensagens(1, 20)) << Registro() << smtp.Sessoes();
    ASSERT_TRUE(remetente->Esvaziar(seconds(10)));
    EXPECT_EQ(Pendentes(), 0u);
    EXPECT_NE(smtp.Sessoes().find("para ti@velmora.test,gerente@velmora.test tls=True"), std::string::npos)
        << smtp.Sessoes();
    EXPECT_NE(Registro().find("Destinatário recusado pelo servidor de e-mail: removido@velmora.test (550 5.1.1 "
                              "<removido@velmora.test>: Recipient address rejected: mailbox unavailable); os demais "
                              "receberam o alerta"),
              std::string::npos)
        << Registro();

    // Every one refused: nothing was delivered, it is tried again.
    a.para = {"removido@velmora.test"};
    Guardar("email", "para ninguém", "corpo\n");
    auto outro = Iniciar(a);
    ASSERT_TRUE(EsperarRegistro("Alerta não enviado por e-mail (" + smtp.Url() + "), tentativa 1", 20)) << Registro();
    EXPECT_EQ(Pendentes(), 1u);
    EXPECT_EQ(smtp.Mensagens().size(), 1u);
}

TEST_F(EnvioAlerta, AlertaDeUmCanalDesligadoFicaGuardado) {
    teste::ServidorHttps https(autoridade);
    AjustesAlertas a;
    a.webhook = https.Url("/gancho");
    a.ca = autoridade.Certificado();
    Guardar("email", "do tempo em que havia e-mail", "corpo");
    Guardar("webhook", "pelo webhook", "{}");
    auto remetente = Iniciar(a);
    ASSERT_TRUE(https.EsperarPedidos(1, 20)) << Registro();
    EXPECT_TRUE(remetente->Esvaziar(seconds(10)));
    remetente.reset();
    EXPECT_EQ(Pendentes(), 1u);  // the e-mail's waits for its channel
    EXPECT_EQ(https.Pedidos().size(), 1u);
}

TEST_F(EnvioAlerta, HistoricoTrocadoPorUmEstragadoOsAlertasAindaVao) {
    auto fora = std::make_unique<teste::ServidorSmtp>(autoridade, teste::ServidorSmtp::Opcoes{.modo = "fechar"});
    const int porta = fora->Porta();
    AjustesAlertas a = EmailNaPorta(porta);
    a.falhas = 1;
    teste::RelogioAdiantavel relogioAlertas;
    Alertas alertas(a, relogioAlertas, Historico());
    auto falhou = [&](int id) {
        Tentativa t;
        t.idRelatorio = id;
        t.nome = "Vendas " + std::to_string(id);
        t.inicio = t.fim = relogioAlertas.Agora();
        t.desfecho = Desfecho::FalhaEnvio;
        t.nota = "O servidor FTP recusou o usuário ou a senha.";
        alertas.Observador().FimTentativa(t);
        alertas.Observador().RelatoriosAtivos({{id, t.nome, ""}});
        alertas.Observador().FimPasso(true);
    };
    falhou(1);
    ASSERT_TRUE(EsperarRegistro("nova tentativa em 15 s", 20)) << Registro();
    // While it waits, the file is moved away (with its WAL, as the monitor
    // itself sets one aside) and a damaged one put in its place.
    fs::rename(Historico(), pasta / "historico.anterior");
    fs::rename(Historico() + "-wal", pasta / "historico.anterior-wal");
    fs::remove(Historico() + "-shm");
    teste::EscreverArquivo(Historico(), std::string(8192, '\x7f'));
    fora.reset();
    teste::ServidorSmtp smtp(autoridade, {.porta = porta});
    falhou(2);
    relogioAlertas.Adiantar(seconds(20));
    ASSERT_TRUE(smtp.EsperarMensagens(2, 20)) << Registro();
    std::set<std::string> assuntos;
    for (const std::string& m : smtp.Mensagens()) assuntos.insert(teste::LerEmail(m).assunto);
    EXPECT_EQ(assuntos.size(), 2u);
    for (const char* nome : {"Vendas 1", "Vendas 2"})
        EXPECT_TRUE(std::any_of(assuntos.begin(), assuntos.end(), [&](const std::string& s) {
            return s.find(nome) != std::string::npos;
        })) << nome;
    bool afastado = false;
    for (const auto& e : fs::directory_iterator(pasta.Caminho()))
        afastado = afastado || e.path().filename().string().starts_with("historico.sqlite3.corrompido-");
    EXPECT_TRUE(afastado) << Registro();
    EXPECT_NE(Registro().find("1 que esperava nele foi levado"), std::string::npos) << Registro();
}

TEST_F(EnvioAlerta, DataEmInglesComFusoNumericoEAssuntoDeQualquerByte) {
    // As in the monitor, where Qt set the locale from the environment.
    const std::string localidade = std::setlocale(LC_TIME, nullptr);
    ASSERT_TRUE(std::setlocale(LC_TIME, "pt_BR.UTF-8")) << "the pt_BR.UTF-8 locale is missing (scripts/setup)";
    const char* tz = std::getenv("TZ");
    const std::string fuso = tz ? tz : "";
    ::setenv("TZ", "America/Sao_Paulo", 1);
    ::tzset();
    AjustesAlertas a;
    a.de = "monitor@velmora.test";
    a.para = {"ti@velmora.test"};
    const DataHora sabado = DataHora::De(2027, 5, 1, 10, 30, 15);  // sáb, 01 mai in that locale
    std::string euros;
    for (int i = 0; i < 60; ++i) euros += "€";
    struct Caso {
        std::string assunto, lido;
    } casos[] = {
        {"[Revorar] Falha ao publicar Vendas Março", "[Revorar] Falha ao publicar Vendas Março"},
        {"[Revorar] Falha ao publicar Relat\xf3rio", "[Revorar] Falha ao publicar Relatório"},  // Windows-1252
        // Not UTF-8 at all, past an encoded word's length: read as Windows-1252 too.
        {"[Revorar] " + std::string(60, '\x80'), "[Revorar] " + euros},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.lido);
        // Built on a thread of its own: an encoder that never ends fails here, not the whole run.
        auto pronta = std::make_shared<std::promise<std::string>>();
        std::future<std::string> mensagem = pronta->get_future();
        std::thread([pronta, a, c, sabado] {
            pronta->set_value(MontarEmail(a, c.assunto, "corpo\n", sabado));
        }).detach();
        ASSERT_EQ(mensagem.wait_for(seconds(10)), std::future_status::ready);
        const std::string texto = mensagem.get();
        teste::EscreverArquivo(pasta / "mensagem.eml", texto);
        EXPECT_EQ(teste::LerEmail(pasta / "mensagem.eml").assunto, c.lido);
        const size_t inicio = texto.find("Date: ") + 6;
        const std::string data = texto.substr(inicio, texto.find("\r\n", inicio) - inicio);
        EXPECT_EQ(data, "Sat, 01 May 2027 10:30:15 -0300");
        const teste::Saida lida = teste::Rodar(
            "LC_TIME=pt_BR.UTF-8 /usr/bin/python3 -c 'import sys, email.utils; "
            "print(email.utils.parsedate_to_datetime(sys.argv[1]).isoformat())' '" +
            data + "'");
        EXPECT_EQ(lida.texto, "2027-05-01T10:30:15-03:00\n") << data;
    }
    if (fuso.empty()) ::unsetenv("TZ");
    else ::setenv("TZ", fuso.c_str(), 1);
    ::tzset();
    std::setlocale(LC_TIME, localidade.c_str());
}

TEST_F(EnvioAlerta, ServidorMudoNaoSeguraOEncerramento) {
    teste::ServidorSmtp mudo(autoridade, {.modo = "mudo"});
    AjustesAlertas a = Email(mudo);
    Guardar("email", "preso", "corpo");
    auto remetente = std::make_unique<Remetente>(a, Historico(), [this] { return relogio.Agora(); });  // 30 s timeouts
    const auto fim = steady_clock::now() + seconds(10);
    while (mudo.Sessoes().find("conexao") == std::string::npos && steady_clock::now() < fim)
        std::this_thread::sleep_for(milliseconds(20));
    ASSERT_NE(mudo.Sessoes().find("conexao"), std::string::npos);
    const auto inicio = steady_clock::now();
    remetente.reset();
    EXPECT_LT(steady_clock::now() - inicio, seconds(5));  // well below the 30 s the server could hold it
    EXPECT_EQ(Pendentes(), 1u);
    EXPECT_NE(Registro().find("fica para o próximo início"), std::string::npos) << Registro();
}

TEST_F(EnvioAlerta, PulsoDeFalhaNoCaminhoComAConsultaMantida) {
    struct Caso {
        const char* url;
        const char* falha;
    } casos[] = {
        {"https://hc-ping.com/abc", "https://hc-ping.com/abc/fail"},
        {"https://hc-ping.com/abc/", "https://hc-ping.com/abc/fail"},
        {"https://hc-ping.com/ping/abc?rid=42", "https://hc-ping.com/ping/abc/fail?rid=42"},
        {"https://hc-ping.com", "https://hc-ping.com/fail"},
    };
    for (const Caso& c : casos) EXPECT_EQ(UrlFalha(c.url), c.falha) << c.url;
    teste::ServidorHttps https(autoridade);
    AjustesAlertas a;
    a.pulso = https.Url("/ping/abc?rid=42");
    a.ca = autoridade.Certificado();
    auto remetente = Iniciar(a);
    remetente->Pulso(true);
    ASSERT_TRUE(https.EsperarPedidos(1, 20)) << Registro();
    EXPECT_EQ(nlohmann::json::parse(https.Pedidos()[0])["caminho"], "/ping/abc/fail?rid=42");
}

TEST_F(EnvioAlerta, WebhookEPulsoPorHttps) {
    teste::ServidorHttps https(autoridade);
    AjustesAlertas a;
    a.webhook = https.Url("/gancho/T000/segredo");
    a.pulso = https.Url("/ping/abc123/");
    a.ca = autoridade.Certificado();
    Guardar("webhook", "assunto", R"({"text":"[Revorar] Falha ao publicar Vendas","eventos":[]})");
    auto remetente = Iniciar(a);
    ASSERT_TRUE(https.EsperarPedidos(1, 20)) << Registro();
    remetente->Pulso(false);
    ASSERT_TRUE(https.EsperarPedidos(2, 20)) << Registro();
    remetente->Pulso(true);
    ASSERT_TRUE(https.EsperarPedidos(3, 20)) << Registro();
    const auto pedidos = https.Pedidos();
    const auto gancho = nlohmann::json::parse(pedidos[0]);
    EXPECT_EQ(gancho["metodo"], "POST");
    EXPECT_EQ(gancho["caminho"], "/gancho/T000/segredo");
    EXPECT_EQ(gancho["tipo"], "application/json; charset=utf-8");
    EXPECT_EQ(nlohmann::json::parse(gancho["corpo"].get<std::string>())["text"], "[Revorar] Falha ao publicar Vendas");
    EXPECT_EQ(nlohmann::json::parse(pedidos[1])["caminho"], "/ping/abc123/");
    EXPECT_EQ(nlohmann::json::parse(pedidos[2])["caminho"], "/ping/abc123/fail");
    // The webhook's path is a secret of its own: the log names the server only.
    EXPECT_EQ(Registro().find("segredo"), std::string::npos) << Registro();

    // A certificate the trust store does not know: refused.
    a.ca.clear();
    Guardar("webhook", "outro", "{}");
    auto outro = Iniciar(a);
    ASSERT_TRUE(EsperarRegistro("Alerta não enviado pelo webhook", 20)) << Registro();
    EXPECT_EQ(https.Pedidos().size(), 3u);
}

}  // namespace
}  // namespace revorar
