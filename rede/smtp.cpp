#include "rede/smtp.h"

#include <cstring>

#include "platform/progresso.h"
#include "platform/registro.h"
#include "platform/texto.h"
#include "rede/enderecos.h"
#include "rede/sessao_envio.h"

namespace revorar {
namespace {

struct Leitura {
    const std::string& dados;
    size_t pos = 0;
};

size_t Ler(char* destino, size_t tamanho, size_t n, void* eu) {
    auto* l = static_cast<Leitura*>(eu);
    const size_t k = std::min(tamanho * n, l->dados.size() - l->pos);
    std::memcpy(destino, l->dados.data() + l->pos, k);
    l->pos += k;
    return k;
}

// The dialogue as curl holds it: the recipients the server refused (curl
// sends one RCPT TO at a time and reads its reply before the next) and
// the server's last refusal.
struct Dialogo {
    std::string atual;  // the address of the RCPT TO waiting for its reply
    std::vector<std::string> recusados;
    std::string recusa;  // the last reply line starting with 4 or 5

    static int Ouvir(CURL*, curl_infotype tipo, char* dados, size_t n, void* eu) {
        auto* d = static_cast<Dialogo*>(eu);
        const std::string_view linha(dados, n);
        if (tipo == CURLINFO_HEADER_OUT) {
            d->atual.clear();
            if (linha.size() > 8 && IguaisSemCaixa(linha.substr(0, 8), "RCPT TO:")) {
                std::string_view endereco = linha.substr(8);
                while (!endereco.empty() && (endereco.back() == '\n' || endereco.back() == '\r'))
                    endereco.remove_suffix(1);
                if (endereco.size() >= 2 && endereco.front() == '<' && endereco.back() == '>')
                    endereco = endereco.substr(1, endereco.size() - 2);
                d->atual = endereco;
            }
        } else if (tipo == CURLINFO_HEADER_IN) {
            MarcarProgresso();                                  // the server answered
            if (linha.size() < 4 || linha[3] == '-') return 0;  // not yet the reply's last line
            const bool recusa = linha[0] == '4' || linha[0] == '5';
            if (recusa) d->recusa = Aparar(UmaLinha(std::string(linha)));
            if (!d->atual.empty() && recusa) d->recusados.push_back(d->atual + " (" + d->recusa + ")");
            d->atual.clear();
        }
        return 0;
    }
};

// The send's set-up, shared by a message and a check: the relay, TLS,
// the login, the sender, the recipients (a refused one does not stop the
// others) and the dialogue heard.
void Preparar(CURL* c, const ContaSmtp& conta, const std::string& remetente, ListaCurl& destinos,
              const std::vector<std::string>& para, void* ouvinte, curl_debug_callback ouvir) {
    curl_easy_setopt(c, CURLOPT_URL, conta.url.c_str());
    curl_easy_setopt(c, CURLOPT_USE_SSL, conta.exigirStartTls ? CURLUSESSL_ALL : CURLUSESSL_TRY);
    if (!conta.usuario.empty()) {
        curl_easy_setopt(c, CURLOPT_USERNAME, conta.usuario.c_str());
        curl_easy_setopt(c, CURLOPT_PASSWORD, conta.senha.c_str());
    }
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, remetente.c_str());
    for (const std::string& p : para) Acrescentar(destinos, ("<" + p + ">").c_str());
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, destinos.get());
    // A mailbox that was removed must not keep the message from the others;
    // curl fails only when every recipient is refused.
#if LIBCURL_VERSION_NUM >= 0x080200
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT_ALLOWFAILS, 1L);
#else
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT_ALLLOWFAILS, 1L);  // so spelt before curl 8.2
#endif
    curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, ouvir);
    curl_easy_setopt(c, CURLOPT_DEBUGDATA, ouvinte);
    curl_easy_setopt(c, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
}

// A check's dialogue: every command's final reply, timed, besides what
// Dialogo keeps.
struct DialogoTeste {
    Dialogo dialogo;
    std::chrono::steady_clock::time_point inicio = std::chrono::steady_clock::now();
    std::string verbo, endereco;  // of the command waiting for its reply
    std::vector<EtapaSmtp> etapas;

    static int Ouvir(CURL* c, curl_infotype tipo, char* dados, size_t n, void* eu) {
        auto* d = static_cast<DialogoTeste*>(eu);
        const std::string_view linha(dados, n);
        if (tipo == CURLINFO_HEADER_OUT) {
            // An AUTH's further lines (credentials, never kept) answer its 334s.
            const size_t fim = linha.find_first_of(" :\r\n");
            const std::string verbo = Maiusculas(linha.substr(0, fim));
            const bool comando = verbo == "EHLO" || verbo == "HELO" || verbo == "STARTTLS" || verbo == "AUTH" ||
                                 verbo == "MAIL" || verbo == "RCPT" || verbo == "DATA" || verbo == "QUIT" ||
                                 verbo == "RSET";
            if (!comando) return Dialogo::Ouvir(c, tipo, dados, n, &d->dialogo);
            d->verbo = verbo;
            d->endereco.clear();
            if (d->verbo == "RCPT") {
                d->endereco = Aparar(std::string(linha.substr(std::min(linha.size(), size_t{8}))));
                if (d->endereco.size() >= 2 && d->endereco.front() == '<' && d->endereco.back() == '>')
                    d->endereco = d->endereco.substr(1, d->endereco.size() - 2);
            }
        } else if (tipo == CURLINFO_HEADER_IN && linha.size() >= 4 && linha[3] != '-') {
            using T = EtapaSmtp::Tipo;
            EtapaSmtp e;
            e.resposta = Aparar(UmaLinha(std::string(linha)));
            e.certo = linha[0] == '2' || linha[0] == '3';
            e.quando =
                std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - d->inicio);
            bool etapa = true;
            if (d->verbo == "AUTH") e.tipo = T::Login;
            else if (d->verbo == "MAIL") e.tipo = T::Remetente;
            else if (d->verbo == "RCPT") e.tipo = T::Destinatario, e.endereco = d->endereco;
            else if (d->verbo == "DATA") e.tipo = T::Dados;
            else etapa = false;  // the greeting, EHLO, STARTTLS: timed by curl's own clocks
            // AUTH may take more than one exchange: its last reply counts.
            if (etapa && e.tipo == T::Login && !d->etapas.empty() && d->etapas.back().tipo == T::Login)
                d->etapas.pop_back();
            if (etapa) d->etapas.push_back(e);
        }
        return Dialogo::Ouvir(c, tipo, dados, n, &d->dialogo);
    }
};

// Nothing of a message: the relay has said it takes one, and the check ends there.
size_t NenhumaMensagem(char*, size_t, size_t, void*) { return CURL_READFUNC_ABORT; }

}  // namespace

TesteSmtp TestarSmtp(const ContaSmtp& conta, const std::string& de, const std::vector<std::string>& para,
                     const Interromper& parar, TemposEnvio tempos) {
    TesteSmtp t;
    char erro[CURL_ERROR_SIZE] = {};
    Seguimento seguimento{parar};
    try {
        SessaoCurl c = SessaoEnvio(conta.ca, "smtp,smtps", seguimento, tempos, erro);
        const std::string remetente = "<" + de + ">";
        ListaCurl destinos;
        DialogoTeste dialogo;
        Preparar(c.get(), conta, remetente, destinos, para, &dialogo, &DialogoTeste::Ouvir);
        curl_easy_setopt(c.get(), CURLOPT_READFUNCTION, NenhumaMensagem);
        dialogo.inicio = std::chrono::steady_clock::now();
        const CURLcode rc = curl_easy_perform(c.get());
        curl_off_t tcp = 0, tls = 0;
        curl_easy_getinfo(c.get(), CURLINFO_CONNECT_TIME_T, &tcp);
        curl_easy_getinfo(c.get(), CURLINFO_APPCONNECT_TIME_T, &tls);
        if (tcp > 0) t.etapas.push_back({EtapaSmtp::Tipo::Conexao, {}, {}, true, std::chrono::microseconds(tcp)});
        if (tls > 0) t.etapas.push_back({EtapaSmtp::Tipo::Tls, {}, {}, true, std::chrono::microseconds(tls)});
        t.etapas.insert(t.etapas.end(), dialogo.etapas.begin(), dialogo.etapas.end());
        const bool aceitouDados = !dialogo.etapas.empty() && dialogo.etapas.back().tipo == EtapaSmtp::Tipo::Dados &&
                                  dialogo.etapas.back().certo;
        if (rc != CURLE_OK && !(rc == CURLE_ABORTED_BY_CALLBACK && aceitouDados && !(parar && parar())))
            FalharEnvio(EnderecoVisivel(conta.url), rc, erro, parar, dialogo.dialogo.recusa,
                        std::move(dialogo.dialogo.recusados));
    } catch (const ErroEnvio& e) {
        t.erro = e;
    }
    return t;
}

std::vector<std::string> EnviarEmail(const ContaSmtp& conta, const std::string& de,
                                     const std::vector<std::string>& para, const std::string& mensagem,
                                     const Interromper& parar, TemposEnvio tempos) {
    char erro[CURL_ERROR_SIZE] = {};
    Seguimento seguimento{parar};
    SessaoCurl c = SessaoEnvio(conta.ca, "smtp,smtps", seguimento, tempos, erro);
    const std::string remetente = "<" + de + ">";
    ListaCurl destinos;
    Dialogo dialogo;
    Preparar(c.get(), conta, remetente, destinos, para, &dialogo, &Dialogo::Ouvir);
    Leitura leitura{mensagem};
    curl_easy_setopt(c.get(), CURLOPT_READFUNCTION, Ler);
    curl_easy_setopt(c.get(), CURLOPT_READDATA, &leitura);
    curl_easy_setopt(c.get(), CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(mensagem.size()));
    const CURLcode rc = curl_easy_perform(c.get());
    if (rc != CURLE_OK)
        FalharEnvio(EnderecoVisivel(conta.url), rc, erro, parar, dialogo.recusa, std::move(dialogo.recusados));
    return dialogo.recusados;
}

}  // namespace revorar
