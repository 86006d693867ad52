// The e-mail channel against a real relay on 127.0.0.1 (aiosmtpd, STARTTLS
// or TLS from the start, AUTH required, a certificate of a test authority):
// the workbook arrives attached byte for byte under its accented name; a
// refused recipient, a relay that is down, a message over the limit and a
// header smuggled in through a name or an address.
#include "entrega/canal_email.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "entrega/canais.h"
#include "entrega/endereco_email.h"
#include "pasta_temporaria.h"
#include "platform/progresso.h"
#include "servidores_alerta.h"

namespace revorar {
namespace {

using namespace teste;

// Tests combine three pieces: Ajustes for the relay's side, Colunas for the report's row and
// Pedido for the workbook. LerDestino turns the first two into a channel, and Entregar sends the
// third through it.
class CanalEmailTeste : public ::testing::Test {
protected:
    // The settings of a relay that requires STARTTLS, as one off the machine would.
    AjustesEntrega Ajustes(const ServidorSmtp& smtp) const {
        AjustesEntrega a;
        a.email.conta = {.url = smtp.Url(),
                         .usuario = smtp.Config().usuario,
                         .senha = smtp.Config().senha,
                         .ca = autoridade.Certificado(),
                         .exigirStartTls = true};
        a.email.de = "monitor@velmora.test";
        // Marks the sender as chosen, so it is used although another mailbox logs in.
        a.email.deDefinido = true;
        // Five seconds to connect and five without progress keep the case of the silent relay
        // short.
        a.email.tempos = {.conexaoMs = 5000, .totalMs = 0, .paradoS = 5};
        return a;
    }
    // An empty user and password leave the login to the settings; a test fills them to have the
    // row's login used instead.
    static ColunasDestino Colunas(const std::string& servidor, const std::string& usuario = {},
                                  const std::string& senha = {}) {
        return {.servidor = servidor, .porta = {}, .usuario = usuario, .senha = senha, .pasta = {}};
    }
    // A workbook of every byte value, past a few lines of base64.
    PedidoEntrega Pedido(size_t tamanho = 70000) {
        // Writes the workbook to disk and keeps the same bytes in planilha for comparison. Each
        // call replaces both, so planilha matches the latest request.
        PedidoEntrega p;
        p.idRelatorio = 7;
        p.relatorio = "Vendas do mês";
        p.arquivo = pasta / "Vendas do mês.xls";
        p.nomeArquivo = "Vendas do mês.xls";
        p.periodo = PeriodoEntrega{DataHora::De(2023, 12, 1), DataHora::De(2024, 3, 20)};
        p.linhas = 1234;
        p.gerada = DataHora::De(2024, 3, 21, 8, 3);
        planilha.resize(tamanho);
        // 31 is odd, so each full block of 256 bytes holds every byte value once, and i / 256
        // shifts each block by one: byte 0 is 0, byte 1 is 31, byte 256 is 1. Blocks next to each
        // other differ, so a lost or swapped one is noticed.
        for (size_t i = 0; i < tamanho; ++i) planilha[i] = static_cast<char>((i * 31 + i / 256) % 256);
        EscreverArquivo(p.arquivo, planilha);
        return p;
    }

    AutoridadeTeste autoridade{"Autoridade das entregas"};
    PastaTemporaria pasta;
    std::string planilha;
};

TEST_F(CanalEmailTeste, RelatorioChegaAnexadoByteAByte) {
    const struct {
        const char* nome;
        std::string modo;
        bool loginDaLinha;  // DS_USUARIO_FTP and DS_SENHA_FTP, with wrong ones in the settings
        std::string de;
    } casos[] = {
        {"STARTTLS, login dos ajustes", "starttls", false, "monitor@velmora.test"},
        // Without REVORAR_ENTREGA_DE the mailbox that logged in sends it.
        {"TLS desde o início, login da linha", "smtps", true, "alertas@velmora.test"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        ServidorSmtp smtp(autoridade, {.modo = c.modo});
        AjustesEntrega a = Ajustes(smtp);
        ColunasDestino colunas = Colunas("mailto:ti@velmora.test, gerente@velmora.test");
        // The good login moves to the row before the settings get a wrong one, so the order of
        // these lines matters. The relay requires a login, so delivery succeeds only if the row's
        // wins. With deDefinido off, the address still in de must give way to the mailbox that
        // logged in.
        if (c.loginDaLinha) {
            colunas.usuario = a.email.conta.usuario;
            colunas.senha = a.email.conta.senha;
            a.email.conta.usuario = "outro@velmora.test";
            a.email.conta.senha = "errada";
            a.email.deDefinido = false;
        }
        const auto canal = LerDestino(colunas, a);
        // An empty text means that no column is missing, and an empty Recusa that the request is
        // accepted. Both are checked first, so a failure shows its reason before anything is sent.
        ASSERT_EQ(canal->Falta(), "");
        const PedidoEntrega p = Pedido();
        ASSERT_EQ(canal->Recusa(p), "");
        const uint64_t progresso = ContagemProgresso();
        const ResultadoEntrega r = canal->Entregar(p, {});
        ASSERT_EQ(r.desfecho, DesfechoEntrega::Enviado) << r.Linha();
        EXPECT_GT(ContagemProgresso(), progresso);  // the relay's replies and the bytes sent
        EXPECT_EQ(r.nota, "");
        EXPECT_EQ(r.protocolo, "E-mail");
        EXPECT_EQ(r.destino, "ti@velmora.test, gerente@velmora.test");
        // The log line gives the size as plain digits, 70000, while the message to people groups
        // it as 70.000.
        EXPECT_EQ(r.Linha(), "Envio do relatório 7 ('Vendas do mês'): arquivo " + p.arquivo +
                                 ", 70000 bytes, e-mail para ti@velmora.test, gerente@velmora.test pelo servidor " +
                                 smtp.Url() + ": enviado");

        ASSERT_TRUE(smtp.EsperarMensagens(1, 10));
        const EmailLido e = LerEmail(smtp.Mensagens()[0]);
        EXPECT_EQ(e.assunto, "Relatório Vendas do mês: 01/12/2023 a 20/03/2024");
        EXPECT_EQ(e.de, "velmora Revorar OZO <" + c.de + ">");
        EXPECT_EQ(e.para, "ti@velmora.test, gerente@velmora.test");
        EXPECT_EQ(e.tipo, "text/plain");
        // The whole body is compared, so it also fixes the grouping of thousands (1234 becomes
        // 1.234), the order of dates and the line breaks.
        EXPECT_EQ(e.corpo,
                  "Segue em anexo o relatório \"Vendas do mês\".\n\n"
                  "Relatório: Vendas do mês\n"
                  "Período: 01/12/2023 a 20/03/2024\n"
                  "Linhas: 1.234\n"
                  "Gerado em: 21/03/2024 08:03\n"
                  "Arquivo: Vendas do mês.xls (70.000 bytes)\n\n"
                  "Mensagem enviada automaticamente pelo velmora Revorar OZO.\n");
        // ASSERT, since the lines below read the first attachment.
        ASSERT_EQ(e.anexos.size(), 1u);
        EXPECT_EQ(e.anexos[0].nome, "Vendas do mês.xls");
        EXPECT_EQ(e.anexos[0].tipo, "application/vnd.ms-excel");
        // A plain comparison inside EXPECT_TRUE keeps 70,000 binary bytes out of the failure
        // output.
        EXPECT_TRUE(e.anexos[0].conteudo == planilha) << "the attachment differs from the workbook";
        EXPECT_EQ(e.defeitos, std::vector<std::string>{});
        // Both forms of the accented name: RFC 2231's, and the encoded words older programs read.
        EXPECT_NE(e.bruto.find("filename*0*=UTF-8''Vendas%20do%20m%C3%AAs.xls"), std::string::npos) << e.bruto;
        EXPECT_NE(e.bruto.find("filename=\"=?UTF-8?B?"), std::string::npos);
        EXPECT_NE(smtp.Sessoes().find("auth PLAIN ok"), std::string::npos) << smtp.Sessoes();
        EXPECT_NE(smtp.Sessoes().find("para ti@velmora.test,gerente@velmora.test"), std::string::npos);
        // Checked for STARTTLS alone, where the connection starts in clear text and has to be
        // upgraded; with smtps it is encrypted from the start.
        if (c.modo == "starttls") {
            EXPECT_NE(smtp.Sessoes().find("tls=True"), std::string::npos) << smtp.Sessoes();
        }
        EXPECT_EQ(e.bruto.find(smtp.Config().senha), std::string::npos);
        EXPECT_EQ(r.Linha().find(smtp.Config().senha), std::string::npos);
    }
}

// One refused recipient doesn't fail a delivery that others received: the outcome stays Enviado
// and the note carries the refusal.
TEST_F(CanalEmailTeste, DestinatarioRecusadoNaNotaEOsDemaisRecebem) {
    ServidorSmtp smtp(autoridade, {.recusar = {"removido@velmora.test", "saiu@velmora.test"}});
    ResultadoEntrega r =
        LerDestino(Colunas("mailto:ti@velmora.test,removido@velmora.test"), Ajustes(smtp))->Entregar(Pedido(), {});
    EXPECT_EQ(r.desfecho, DesfechoEntrega::Enviado) << r.Linha();
    EXPECT_EQ(r.nota,
              "A planilha foi enviada por e-mail, mas o servidor de e-mail recusou o destinatário "
              "removido@velmora.test.");
    // The note gives people the address, and the log line adds the relay's reply. The search stops
    // after the code because the reply's wording isn't compared.
    EXPECT_NE(r.Linha().find("enviado (recusados pelo servidor: removido@velmora.test (550 5.1.1 "), std::string::npos)
        << r.Linha();
    ASSERT_TRUE(smtp.EsperarMensagens(1, 10));
    // The accepted recipients are followed at once by the tls mark, so the refused one can't be
    // among them.
    EXPECT_NE(smtp.Sessoes().find("para ti@velmora.test tls=True"), std::string::npos) << smtp.Sessoes();

    // None left: nothing was delivered.
    r = LerDestino(Colunas("mailto:removido@velmora.test, saiu@velmora.test"), Ajustes(smtp))->Entregar(Pedido(), {});
    EXPECT_EQ(r.desfecho, DesfechoEntrega::Falhou);
    EXPECT_EQ(r.nota, "O servidor de e-mail " + smtp.Url() +
                          " recusou todos os destinatários: removido@velmora.test, saiu@velmora.test. A planilha não "
                          "foi enviada.");
    // Still the one message of the first delivery: the second left nothing at the relay.
    EXPECT_EQ(smtp.Mensagens().size(), 1u);
}

TEST_F(CanalEmailTeste, FalhasDoServidorDizemOQueFoi) {
    ServidorSmtp fechado(autoridade, {.modo = "fechar"});
    ServidorSmtp mudo(autoridade, {.modo = "mudo"});
    ServidorSmtp certo(autoridade, {});
    // Each case takes correct settings and changes at most one thing. smtp is a reference, so the
    // relays are declared before the table and outlive it. The notes hold {s} where the relay's
    // address goes, as it is known only at run time.
    const struct {
        const char* nome;
        const ServidorSmtp& smtp;
        std::function<void(AjustesEntrega&)> mudar;
        std::string nota;  // {s}: the relay
    } casos[] = {
        {"fora do ar", fechado, [](AjustesEntrega&) {}, "O servidor de e-mail {s} fechou a conexão."},
        {"mudo", mudo, [](AjustesEntrega&) {}, "O servidor de e-mail {s} parou de responder."},
        {"senha errada", certo, [](AjustesEntrega& a) { a.email.conta.senha = "errada"; },
         "O servidor de e-mail {s} recusou o usuário ou a senha."},
        {"certificado de outra autoridade", certo, [](AjustesEntrega& a) { a.email.conta.ca.clear(); },
         "O certificado do servidor de e-mail {s} foi recusado: ele não é de uma autoridade confiável (as do sistema) "
         "ou não é do nome do servidor."},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // A fresh copy in each round, so a wrong password or a cleared authority doesn't reach the
        // next case. With ca cleared the system's authorities are used, and the test's isn't among
        // them.
        AjustesEntrega a = Ajustes(c.smtp);
        c.mudar(a);
        const ResultadoEntrega r = LerDestino(Colunas("mailto:ti@velmora.test"), a)->Entregar(Pedido(), {});
        EXPECT_EQ(r.desfecho, DesfechoEntrega::Falhou);
        std::string nota = c.nota + " A planilha não foi enviada.";
        // Each note must contain {s}: without it find gives npos and replace throws.
        nota.replace(nota.find("{s}"), 3, c.smtp.Url());
        EXPECT_EQ(r.nota, nota) << r.Linha();
        EXPECT_EQ(r.Linha().find(c.smtp.Config().senha), std::string::npos);
    }
    // The wrong password and the refused certificate both used this relay, and neither let a
    // message through.
    EXPECT_TRUE(certo.Mensagens().empty());
}

// The limit counts the message as sent: a workbook under it whose base64
// passes it is refused too, and the relay never hears of either.
TEST_F(CanalEmailTeste, AcimaDoLimiteNenhumEmailSai) {
    ServidorSmtp smtp(autoridade, {});
    AjustesEntrega a = Ajustes(smtp);
    // The limit is 1,048,576 bytes. The first workbook has 819,200, under it, but base64 turns
    // every 3 bytes into 4 characters, about 1,092,268 before line breaks, which is over. The
    // second, with 3,145,728, is over by itself.
    a.email.limiteBytes = 1 << 20;
    for (const size_t tamanho : {size_t{800} << 10, size_t{3} << 20}) {
        const ResultadoEntrega r = LerDestino(Colunas("mailto:ti@velmora.test"), a)->Entregar(Pedido(tamanho), {});
        EXPECT_EQ(r.desfecho, DesfechoEntrega::Falhou);
        // The workbook's size is rounded to one decimal: 819,200 / 1,048,576 is 0.78, shown as
        // 0,8. The message's own size lies between the two checked parts and isn't fixed.
        EXPECT_TRUE(r.nota.starts_with("A planilha 'Vendas do mês.xls' tem " +
                                       std::string(tamanho == 800 << 10 ? "0,8" : "3,0") +
                                       " MB, e o e-mail com ela teria "))
            << r.nota;
        EXPECT_TRUE(
            r.nota.ends_with(", acima do limite de 1,0 MB (REVORAR_ENTREGA_EMAIL_LIMITE_MB). A planilha não foi "
                             "enviada e nenhum e-mail saiu."))
            << r.nota;
    }
    // Neither a message nor a login is in the relay's log, so the refusal comes before the session
    // gets that far.
    EXPECT_EQ(smtp.Sessoes().find("mensagem"), std::string::npos) << smtp.Sessoes();
    EXPECT_EQ(smtp.Sessoes().find("auth"), std::string::npos) << smtp.Sessoes();
}

// A report's name and an address are an ERP user's text: neither adds a
// header or a recipient.
TEST_F(CanalEmailTeste, NadaEntraNosCabecalhosPeloNomeOuPeloEndereco) {
    ServidorSmtp smtp(autoridade, {});
    PedidoEntrega p = Pedido();
    // Copied as it is into the subject, this name would end that header and start a Bcc of its
    // own.
    p.relatorio = "Vendas\r\nBcc: intruso@fora.test\r\n";
    const ResultadoEntrega r = LerDestino(Colunas("mailto:ti@velmora.test"), Ajustes(smtp))->Entregar(p, {});
    ASSERT_EQ(r.desfecho, DesfechoEntrega::Enviado) << r.Linha();
    ASSERT_TRUE(smtp.EsperarMensagens(1, 10));
    const EmailLido e = LerEmail(smtp.Mensagens()[0]);
    EXPECT_EQ(std::count(e.cabecalhos.begin(), e.cabecalhos.end(), "Bcc"), 0) << e.bruto;
    // Each pair of carriage return and line feed became one space, so the smuggled text stays
    // inside the subject, which explains the space before the last colon.
    EXPECT_EQ(e.assunto, "Relatório Vendas Bcc: intruso@fora.test : 01/12/2023 a 20/03/2024");
    // The log lists the recipients of each session, so this also shows that the address never
    // became one.
    EXPECT_EQ(smtp.Sessoes().find("intruso"), std::string::npos) << smtp.Sessoes();

    const std::string naoEnviada = " A planilha não foi enviada.";
    // The first value is refused as a whole for its control characters. The second is split at the
    // comma and the note names its first bad piece. The last two show that a display name and a
    // ?bcc= part aren't interpreted: they count as part of the address and make it invalid.
    const struct {
        std::string servidor, recusa;
    } casos[] = {
        {"mailto:ti@velmora.test\r\nRCPT TO:<intruso@fora.test>",
         "DS_SERVIDOR_FTP contém um caractere de controle e foi recusado." + naoEnviada},
        {"mailto:ti@velmora.test>, <intruso@fora.test",
         "O endereço de e-mail 'ti@velmora.test>' de DS_SERVIDOR_FTP não é válido (escreva mailto: e os endereços "
         "separados por vírgulas)." +
             naoEnviada},
        {"mailto:Ti <ti@velmora.test>",
         "O endereço de e-mail 'Ti <ti@velmora.test>' de DS_SERVIDOR_FTP não é válido (escreva mailto: e os "
         "endereços separados por vírgulas)." +
             naoEnviada},
        {"mailto:ti@velmora.test?bcc=intruso@fora.test",
         "O endereço de e-mail 'ti@velmora.test?bcc=intruso@fora.test' de DS_SERVIDOR_FTP não é válido (escreva "
         "mailto: e os endereços separados por vírgulas)." +
             naoEnviada},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.servidor);
        const auto canal = LerDestino(Colunas(c.servidor), Ajustes(smtp));
        // Entregar repeats the refusal by itself, so a caller that didn't ask Recusa first still
        // sends nothing.
        EXPECT_EQ(canal->Recusa(Pedido()), c.recusa);
        EXPECT_EQ(canal->Entregar(Pedido(), {}).nota, c.recusa);
    }
    // The message sent at the start of this test remains the only one.
    EXPECT_EQ(smtp.Mensagens().size(), 1u);
}

TEST_F(CanalEmailTeste, EnderecosEColunasQueFaltam) {
    // The accepted form is narrower than the mail standards allow: quoted names, addresses in
    // brackets and accented letters are refused. A domain without a dot, as in ti@localhost, is
    // accepted.
    const struct {
        const char* endereco;
        bool valido;
    } enderecos[] = {
        {"ti@velmora.test", true},
        {"nome.sobrenome+relatorios@sub.exemplo.com.br", true},
        {"o'brien@exemplo.com", true},
        {"ti@localhost", true},
        {"ti", false},
        {"@velmora.test", false},
        {"ti@", false},
        {"ti@@velmora.test", false},
        {"ti@velmora..test", false},
        {".ti@velmora.test", false},
        {"ti@-velmora.test", false},
        {"t i@velmora.test", false},
        {"\"ti\"@velmora.test", false},
        {"ti@[127.0.0.1]", false},
        {"joão@velmora.test", false},
    };
    for (const auto& c : enderecos) EXPECT_EQ(EnderecoEmailValido(c.endereco), c.valido) << c.endereco;
    // Spaces are trimmed, empty pieces dropped, and an address that differs only in case counts as
    // a repeat, with the first spelling kept.
    EXPECT_EQ(LerDestinatarios(" ti@velmora.test ,,TI@velmora.test, gerente@velmora.test,"),
              (std::vector<std::string>{"ti@velmora.test", "gerente@velmora.test"}));

    AjustesEntrega semRelay;
    // The scheme is read in either case, and a list of nothing but commas and spaces counts as no
    // address at all.
    for (const char* servidor : {"mailto:", "MAILTO: , "}) {
        EXPECT_EQ(LerDestino(Colunas(servidor), semRelay)->Falta(),
                  "Faltou informar em DS_SERVIDOR_FTP os endereços de e-mail depois de mailto:")
            << servidor;
    }
    // Folder and port mean nothing here; the relay is the settings'.
    const auto canal = LerDestino(Colunas("mailto:ti@velmora.test"), semRelay);
    EXPECT_EQ(canal->Falta(), "");
    // A missing relay is no fault of the row, so Falta stays empty and the refusal names the
    // setting to fill in.
    EXPECT_EQ(canal->Recusa(Pedido()),
              "O relatório 'Vendas do mês' vai por e-mail, mas o servidor de e-mail das entregas não está configurado "
              "(REVORAR_ENTREGA_SMTP). A planilha não foi enviada.");
}

// Sets variables for one test and puts the old values back.
class Ambiente {
public:
    // The old value is copied into a string before setenv, which may invalidate the pointer from
    // getenv. The name is kept as a pointer, so callers must pass text that outlives this object,
    // such as a literal.
    void Definir(const char* nome, const std::string& valor) {
        const char* v = std::getenv(nome);
        antigos_.push_back({nome, v ? v : "", v != nullptr});
        ::setenv(nome, valor.c_str(), 1);
    }
    ~Ambiente() {
        // Goes backwards, so that a name set twice ends with its oldest value: unset, then "1",
        // then "2" is undone to "1" and then to unset. The test before the decrement keeps the
        // unsigned index right when the list is empty.
        for (size_t i = antigos_.size(); i-- > 0;) {
            if (antigos_[i].havia) ::setenv(antigos_[i].nome, antigos_[i].valor.c_str(), 1);
            else ::unsetenv(antigos_[i].nome);
        }
    }

private:
    struct Antigo {
        const char* nome;
        std::string valor;
        // Tells a variable that was unset from one that was set but empty, as valor is "" in both
        // cases.
        bool havia;
    };
    std::vector<Antigo> antigos_;
};

TEST(AjustesEmail, DoAmbiente) {
    const struct {
        const char* smtp;
        const char* de;
        const char* limite;
        bool ligado;
        bool exigeStartTls;
        int64_t limiteBytes;
        std::string aviso;  // "" when none
    } casos[] = {
        {"smtps://mail.exemplo.com.br", "", "", true, false, 10 << 20, ""},
        {"smtp://mail.exemplo.com.br:587", "relatorios@exemplo.com.br", "25", true, true, 25 << 20, ""},
        {"smtp://127.0.0.1:2525", "", "", true, false, 10 << 20, ""},
        {"smtp://127.0.0.1.example.com", "", "", true, true, 10 << 20, ""},
        {"http://mail.exemplo.com.br", "", "", false, false, 10 << 20,
         "REVORAR_ENTREGA_SMTP recusado: use smtps://servidor ou smtp://servidor (com STARTTLS)"},
        {"smtps://mail.exemplo.com.br", "Relatórios <r@exemplo.com.br>", "", false, false, 10 << 20,
         "REVORAR_ENTREGA_DE não é um endereço de e-mail; as entregas por e-mail ficam desligadas"},
        // Refused by the table (said at the start with the others): its default.
        {"smtps://mail.exemplo.com.br", "", "0", true, false, 10 << 20, ""},
        {"smtps://mail.exemplo.com.br", "", "101", true, false, 10 << 20, ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.smtp + std::string(" ") + c.de + " " + c.limite);
        // Declared inside the loop, so each round puts the variables back before the next one sets
        // its own.
        Ambiente amb;
        amb.Definir("REVORAR_ENTREGA_SMTP", c.smtp);
        amb.Definir("REVORAR_ENTREGA_DE", c.de);
        amb.Definir("REVORAR_ENTREGA_EMAIL_LIMITE_MB", c.limite);
        amb.Definir("REVORAR_ENTREGA_USUARIO", "monitor@exemplo.com.br");
        std::vector<std::string> avisos;
        const AjustesEmail a = AjustesEmailDoAmbiente(avisos);
        EXPECT_EQ(a.Configurado(), c.ligado);
        // With e-mail off the demand for STARTTLS has no use, so it isn't compared.
        if (c.ligado) {
            EXPECT_EQ(a.conta.exigirStartTls, c.exigeStartTls);
        }
        EXPECT_EQ(a.limiteBytes, c.limiteBytes);
        // The whole list is compared, so an unexpected extra warning fails too; a limit out of
        // range adds none here.
        EXPECT_EQ(avisos, c.aviso.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.aviso});
        if (!*c.de) {
            EXPECT_EQ(a.de, "monitor@exemplo.com.br");  // the login, an address
        }
    }

    // The password file is read with the database password's checks.
    PastaTemporaria pasta;
    const std::string arquivo = pasta / "entrega_senha";
    EscreverArquivo(arquivo, "s3nh@ da entrega\n");
    Ambiente amb;
    amb.Definir("REVORAR_ENTREGA_SMTP", "smtps://mail.exemplo.com.br");
    amb.Definir("REVORAR_ENTREGA_SENHA_FILE", arquivo);
    // The same file is read twice with different modes. Readable by others (0644), it stops the
    // reading of the settings with an error and not just a warning; private to its owner (0600),
    // it is accepted. The password keeps its inner spaces and loses the line break at the end.
    std::vector<std::string> avisos;
    ::chmod(arquivo.c_str(), 0644);
    EXPECT_THROW(AjustesEmailDoAmbiente(avisos), Erro);
    ::chmod(arquivo.c_str(), 0600);
    EXPECT_EQ(AjustesEmailDoAmbiente(avisos).conta.senha, "s3nh@ da entrega");
}

}  // namespace
}  // namespace revorar
