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

}  // namespace

std::vector<std::string> EnviarEmail(const ContaSmtp& conta, const std::string& de,
                                     const std::vector<std::string>& para, const std::string& mensagem,
                                     const Interromper& parar, TemposEnvio tempos) {
    char erro[CURL_ERROR_SIZE] = {};
    Seguimento seguimento{parar};
    SessaoCurl c = SessaoEnvio(conta.ca, "smtp,smtps", seguimento, tempos, erro);
    curl_easy_setopt(c.get(), CURLOPT_URL, conta.url.c_str());
    curl_easy_setopt(c.get(), CURLOPT_USE_SSL, conta.exigirStartTls ? CURLUSESSL_ALL : CURLUSESSL_TRY);
    if (!conta.usuario.empty()) {
        curl_easy_setopt(c.get(), CURLOPT_USERNAME, conta.usuario.c_str());
        curl_easy_setopt(c.get(), CURLOPT_PASSWORD, conta.senha.c_str());
    }
    const std::string remetente = "<" + de + ">";
    curl_easy_setopt(c.get(), CURLOPT_MAIL_FROM, remetente.c_str());
    ListaCurl destinos;
    for (const std::string& p : para) Acrescentar(destinos, ("<" + p + ">").c_str());
    curl_easy_setopt(c.get(), CURLOPT_MAIL_RCPT, destinos.get());
    // A mailbox that was removed must not keep the message from the others;
    // curl fails only when every recipient is refused.
#if LIBCURL_VERSION_NUM >= 0x080200
    curl_easy_setopt(c.get(), CURLOPT_MAIL_RCPT_ALLOWFAILS, 1L);
#else
    curl_easy_setopt(c.get(), CURLOPT_MAIL_RCPT_ALLLOWFAILS, 1L);  // so spelt before curl 8.2
#endif
    Dialogo dialogo;
    curl_easy_setopt(c.get(), CURLOPT_DEBUGFUNCTION, &Dialogo::Ouvir);
    curl_easy_setopt(c.get(), CURLOPT_DEBUGDATA, &dialogo);
    curl_easy_setopt(c.get(), CURLOPT_VERBOSE, 1L);
    Leitura leitura{mensagem};
    curl_easy_setopt(c.get(), CURLOPT_READFUNCTION, Ler);
    curl_easy_setopt(c.get(), CURLOPT_READDATA, &leitura);
    curl_easy_setopt(c.get(), CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(mensagem.size()));
    curl_easy_setopt(c.get(), CURLOPT_UPLOAD, 1L);
    const CURLcode rc = curl_easy_perform(c.get());
    if (rc != CURLE_OK)
        FalharEnvio(EnderecoVisivel(conta.url), rc, erro, parar, dialogo.recusa, std::move(dialogo.recusados));
    return dialogo.recusados;
}

}  // namespace revorar
