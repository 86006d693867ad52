#include "alertas/envio_alerta.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <random>

#include "platform/registro.h"
#include "platform/sessao_curl.h"
#include "platform/texto.h"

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

size_t Descartar(char*, size_t tamanho, size_t n, void*) { return tamanho * n; }

int Progresso(void* eu, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto* parar = static_cast<const Interromper*>(eu);
    return *parar && (*parar)() ? 1 : 0;
}

// The recipients the server refused, from the dialogue: curl sends one
// RCPT TO at a time and reads its reply before the next.
struct Destinatarios {
    std::string atual;  // the address of the RCPT TO waiting for its reply
    std::vector<std::string> recusados;

    static int Ouvir(CURL*, curl_infotype tipo, char* dados, size_t n, void* eu) {
        auto* d = static_cast<Destinatarios*>(eu);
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
        } else if (tipo == CURLINFO_HEADER_IN && !d->atual.empty() && linha.size() >= 4 && linha[3] != '-') {
            // The last line of the reply to that RCPT TO.
            if (linha[0] == '4' || linha[0] == '5')
                d->recusados.push_back(d->atual + " (" + Aparar(UmaLinha(std::string(linha))) + ")");
            d->atual.clear();
        }
        return 0;
    }
};

// The set-up every delivery shares.
SessaoCurl Sessao(const AjustesAlertas& a, const char* protocolos, const Interromper& parar, TemposEnvio tempos,
                  char* erro) {
    OpcoesCurl o;
    o.protocolos = protocolos;
    o.conexaoMs = tempos.conexaoMs;
    o.velocidadeMinima = 1;
    o.tempoVelocidadeS = std::max(1L, tempos.totalMs / 1000);
    SessaoCurl c = NovaSessaoCurl(o, erro);
    if (!c) throw ErroEnvio("sem memória para o envio");
    curl_easy_setopt(c.get(), CURLOPT_TIMEOUT_MS, tempos.totalMs);
    if (!a.ca.empty()) curl_easy_setopt(c.get(), CURLOPT_CAINFO, a.ca.c_str());
    curl_easy_setopt(c.get(), CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c.get(), CURLOPT_XFERINFOFUNCTION, Progresso);
    curl_easy_setopt(c.get(), CURLOPT_XFERINFODATA, &parar);
    curl_easy_setopt(c.get(), CURLOPT_WRITEFUNCTION, Descartar);
    return c;
}

[[noreturn]] void Falhar(const std::string& servidor, CURLcode rc, const char* erro, const Interromper& parar) {
    if (rc == CURLE_ABORTED_BY_CALLBACK && parar && parar())
        throw ErroEnvio(servidor + ": interrompido pelo encerramento");
    throw ErroEnvio(servidor + ": " + MotivoCurl(rc, erro));
}

void Http(const AjustesAlertas& a, const std::string& url, const std::string* corpo, const Interromper& parar,
          TemposEnvio tempos) {
    char erro[CURL_ERROR_SIZE] = {};
    // http:// only ever reaches here for the loopback address (checked with the settings).
    SessaoCurl c = Sessao(a, "http,https", parar, tempos, erro);
    curl_easy_setopt(c.get(), CURLOPT_URL, url.c_str());
    ListaCurl cabecalhos;
    if (corpo) {
        Acrescentar(cabecalhos, "Content-Type: application/json; charset=utf-8");
        curl_easy_setopt(c.get(), CURLOPT_HTTPHEADER, cabecalhos.get());
        curl_easy_setopt(c.get(), CURLOPT_POSTFIELDS, corpo->c_str());
        curl_easy_setopt(c.get(), CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(corpo->size()));
    }
    const std::string servidor = EnderecoVisivel(url);
    const CURLcode rc = curl_easy_perform(c.get());
    if (rc != CURLE_OK) Falhar(servidor, rc, erro, parar);
    long codigo = 0;
    curl_easy_getinfo(c.get(), CURLINFO_RESPONSE_CODE, &codigo);
    if (codigo < 200 || codigo >= 300)
        throw ErroEnvio(servidor + ": o servidor respondeu HTTP " + std::to_string(codigo));
}

// RFC 2047: the subject may carry accents. Bytes that are no UTF-8 (a
// server's message in another code page) are read as Windows-1252 first,
// as the ERP's own texts are, so every encoded word is whole characters.
std::string CabecalhoCodificado(const std::string& original) {
    const std::string texto = ComoUtf8(original);
    bool ascii = true;
    for (const char c : texto)
        if (static_cast<unsigned char>(c) >= 0x80) ascii = false;
    if (ascii) return texto;
    static const char* b64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string r;
    // Encoded words of at most 45 bytes each, never splitting a character
    // (one is at most 4 bytes, so each word moves on).
    size_t i = 0;
    while (i < texto.size()) {
        size_t fim = std::min(texto.size(), i + 45);
        while (fim < texto.size() && fim > i + 1 && (static_cast<unsigned char>(texto[fim]) & 0xC0) == 0x80) --fim;
        std::string pedaco = texto.substr(i, fim - i), b;
        for (size_t k = 0; k < pedaco.size(); k += 3) {
            uint32_t v = static_cast<uint32_t>(static_cast<unsigned char>(pedaco[k])) << 16;
            if (k + 1 < pedaco.size()) v |= static_cast<uint32_t>(static_cast<unsigned char>(pedaco[k + 1])) << 8;
            if (k + 2 < pedaco.size()) v |= static_cast<uint32_t>(static_cast<unsigned char>(pedaco[k + 2]));
            b += b64[(v >> 18) & 63];
            b += b64[(v >> 12) & 63];
            b += k + 1 < pedaco.size() ? b64[(v >> 6) & 63] : '=';
            b += k + 2 < pedaco.size() ? b64[v & 63] : '=';
        }
        if (!r.empty()) r += "\r\n ";
        r += "=?UTF-8?B?" + b + "?=";
        i = fim;
    }
    return r;
}

// Quoted-printable, so the text goes through any relay whatever its accents.
std::string QuotedPrintable(const std::string& texto) {
    static const char* hex = "0123456789ABCDEF";
    std::string r, linha;
    auto quebrar = [&](bool suave) {
        r += linha + (suave ? "=\r\n" : "\r\n");
        linha.clear();
    };
    for (const char c : texto) {
        const auto ch = static_cast<unsigned char>(c);
        if (ch == '\n') {
            // A blank at the end of a line would be lost on the way.
            if (!linha.empty() && (linha.back() == ' ' || linha.back() == '\t')) {
                const auto ultimo = static_cast<unsigned char>(linha.back());
                linha.pop_back();
                linha += std::string("=") + hex[ultimo >> 4] + hex[ultimo & 15];
            }
            quebrar(false);
            continue;
        }
        if (ch == '\r') continue;
        std::string codigo;
        if ((ch >= 33 && ch <= 126 && ch != '=') || ch == ' ' || ch == '\t')
            codigo = std::string(1, static_cast<char>(ch));
        else codigo = std::string("=") + hex[ch >> 4] + hex[ch & 15];
        // A line starting with a dot is doubled by SMTP; encoded, nothing needs it.
        if (linha.empty() && ch == '.') codigo = "=2E";
        if (linha.size() + codigo.size() > 75) quebrar(true);
        linha += codigo;
    }
    if (!linha.empty()) quebrar(false);
    return r;
}

// RFC 5322's date: English names and a numeric zone whatever the user's
// locale (Qt sets the process's from the environment), for the local time
// `agora`.
std::string DataRfc5322(DataHora agora) {
    static const char* const kDias[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const kMeses[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::tm tm{};
    tm.tm_year = agora.Ano() - 1900;
    tm.tm_mon = agora.Mes() - 1;
    tm.tm_mday = agora.Dia();
    tm.tm_hour = agora.Hora();
    tm.tm_min = agora.Minuto();
    tm.tm_sec = agora.Segundo();
    tm.tm_isdst = -1;
    const long zona = std::mktime(&tm) == static_cast<std::time_t>(-1) ? 0 : tm.tm_gmtoff / 60;
    // 30 Dec 1899, day zero, was a Saturday.
    const auto semana = static_cast<size_t>(((agora.Dias() % 7) + 7 + 6) % 7);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s, %02d %s %04d %02d:%02d:%02d %c%02ld%02ld", kDias[semana], agora.Dia(),
                  kMeses[agora.Mes() - 1], agora.Ano(), agora.Hora(), agora.Minuto(), agora.Segundo(),
                  zona < 0 ? '-' : '+', std::labs(zona) / 60, std::labs(zona) % 60);
    return buf;
}

}  // namespace

std::string MontarEmail(const AjustesAlertas& a, const std::string& assunto, const std::string& corpo, DataHora agora) {
    std::string para;
    for (const std::string& p : a.para) para += (para.empty() ? "" : ", ") + p;
    std::mt19937_64 sorte(static_cast<uint64_t>(agora.Ticks()) ^ std::random_device{}());
    const std::string dominio = a.de.find('@') != std::string::npos ? a.de.substr(a.de.find('@') + 1) : "localhost";
    return "Date: " + DataRfc5322(agora) + "\r\n" + "From: velmora Revorar OZO <" + a.de + ">\r\n" + "To: " + para +
           "\r\n" + "Subject: " + CabecalhoCodificado(UmaLinha(assunto)) + "\r\n" + "Message-ID: <revorar." +
           std::to_string(sorte()) + "@" + dominio + ">\r\n" + "MIME-Version: 1.0\r\n" +
           "Content-Type: text/plain; charset=UTF-8\r\n" + "Content-Transfer-Encoding: quoted-printable\r\n" +
           "Auto-Submitted: auto-generated\r\n" + "\r\n" + QuotedPrintable(corpo);
}

std::vector<std::string> EnviarEmail(const AjustesAlertas& a, const std::string& mensagem, const Interromper& parar,
                                     TemposEnvio tempos) {
    char erro[CURL_ERROR_SIZE] = {};
    SessaoCurl c = Sessao(a, "smtp,smtps", parar, tempos, erro);
    curl_easy_setopt(c.get(), CURLOPT_URL, a.smtp.c_str());
    // Off the loopback address smtp:// must turn to TLS or nothing is sent;
    // a local relay may speak plain SMTP, and TLS is still used when offered.
    curl_easy_setopt(c.get(), CURLOPT_USE_SSL, a.exigirStartTls ? CURLUSESSL_ALL : CURLUSESSL_TRY);
    if (!a.usuario.empty()) {
        curl_easy_setopt(c.get(), CURLOPT_USERNAME, a.usuario.c_str());
        curl_easy_setopt(c.get(), CURLOPT_PASSWORD, a.senha.c_str());
    }
    const std::string de = "<" + a.de + ">";
    curl_easy_setopt(c.get(), CURLOPT_MAIL_FROM, de.c_str());
    ListaCurl destinos;
    for (const std::string& p : a.para) Acrescentar(destinos, ("<" + p + ">").c_str());
    curl_easy_setopt(c.get(), CURLOPT_MAIL_RCPT, destinos.get());
    // A mailbox that was removed must not keep the message from the others;
    // curl fails only when every recipient is refused.
#if LIBCURL_VERSION_NUM >= 0x080200
    curl_easy_setopt(c.get(), CURLOPT_MAIL_RCPT_ALLOWFAILS, 1L);
#else
    curl_easy_setopt(c.get(), CURLOPT_MAIL_RCPT_ALLLOWFAILS, 1L);  // so spelt before curl 8.2
#endif
    Destinatarios destinatarios;
    curl_easy_setopt(c.get(), CURLOPT_DEBUGFUNCTION, &Destinatarios::Ouvir);
    curl_easy_setopt(c.get(), CURLOPT_DEBUGDATA, &destinatarios);
    curl_easy_setopt(c.get(), CURLOPT_VERBOSE, 1L);
    Leitura leitura{mensagem};
    curl_easy_setopt(c.get(), CURLOPT_READFUNCTION, Ler);
    curl_easy_setopt(c.get(), CURLOPT_READDATA, &leitura);
    curl_easy_setopt(c.get(), CURLOPT_UPLOAD, 1L);
    const CURLcode rc = curl_easy_perform(c.get());
    if (rc != CURLE_OK) Falhar(EnderecoVisivel(a.smtp), rc, erro, parar);
    return destinatarios.recusados;
}

void EnviarWebhook(const AjustesAlertas& a, const std::string& json, const Interromper& parar, TemposEnvio tempos) {
    Http(a, a.webhook, &json, parar, tempos);
}

void EnviarPulso(const AjustesAlertas& a, bool falhou, const Interromper& parar, TemposEnvio tempos) {
    Http(a, falhou ? UrlFalha(a.pulso) : a.pulso, nullptr, parar, tempos);
}

std::string UrlFalha(const std::string& url) {
    IniciarCurl();
    UrlCurl u(curl_url());
    char* caminho = nullptr;
    if (!u || curl_url_set(u.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK ||
        curl_url_get(u.get(), CURLUPART_PATH, &caminho, 0) != CURLUE_OK || !caminho)
        return url;  // the settings let no such URL through
    std::string novo = caminho;
    curl_free(caminho);
    // Into the path, the query kept: /ping/abc?rid=42 -> /ping/abc/fail?rid=42.
    while (!novo.empty() && novo.back() == '/') novo.pop_back();
    novo += "/fail";
    char* resultado = nullptr;
    if (curl_url_set(u.get(), CURLUPART_PATH, novo.c_str(), 0) != CURLUE_OK ||
        curl_url_get(u.get(), CURLUPART_URL, &resultado, 0) != CURLUE_OK || !resultado)
        return url;
    std::string r = resultado;
    curl_free(resultado);
    return r;
}

}  // namespace revorar
