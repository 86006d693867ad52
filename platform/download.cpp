/*
 * Downloads a URL with libcurl, either into an open descriptor or into a bounded string. Both
 * public functions take a session from NovoCurl, attach their own write callback and target, and
 * run it with Executar, which blocks until the transfer ends. A callback stops the transfer by
 * returning fewer bytes than it was given, which Executar then reports as a failure like any
 * other.
 */
#include "platform/download.h"

#include <cerrno>
#include <cstring>

#include "platform/arquivos.h"
#include "platform/descritor.h"
#include "platform/sessao_curl.h"
#include "platform/texto.h"

namespace revorar {
namespace {

constexpr long kTempoConexaoMs = 20000;
// Limits the whole transfer, even one that keeps moving fast enough not to count as stalled.
constexpr long kTempoTotalS = 600;
// A transfer slower than this for that long counts as stalled.
constexpr long kVelocidadeMinima = 256;
constexpr long kTempoLentoS = 60;
constexpr long kMaxRedirecionamentos = 5;
// 1 GiB. The shift is done in curl_off_t, the type this option must be given.
constexpr curl_off_t kTamanhoMaximo = curl_off_t{1} << 30;

SessaoCurl NovoCurl(const std::string& url, char* erro) {
    SessaoCurl c = NovaSessaoCurl({"http,https", kTempoConexaoMs, kVelocidadeMinima, kTempoLentoS}, erro);
    if (!c) return c;
    CURL* h = c.get();
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, kMaxRedirecionamentos);
    // Without this, the body of a 404 page would be delivered as if it were the resource.
    curl_easy_setopt(h, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(h, CURLOPT_TIMEOUT, kTempoTotalS);
    curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, kTamanhoMaximo);
    curl_easy_setopt(h, CURLOPT_USERAGENT, "velmora Revorar OZO");
    return c;
}

bool Executar(CURL* h, const char* erro, std::string* motivo) {
    const CURLcode r = curl_easy_perform(h);
    if (r == CURLE_OK) return true;
    if (motivo) *motivo = MotivoCurl(r, erro);
    return false;
}

size_t GravarNoArquivo(char* dados, size_t tamanho, size_t n, void* usuario) {
    const int fd = *static_cast<int*>(usuario);
    // curl hands the data over in pieces, so this runs many times for one download; each piece
    // goes in after the last.
    const size_t total = tamanho * n;
    // Disk full or worse: 0 aborts the transfer.
    return GravarTudo(fd, dados, total) == 0 ? total : 0;
}

struct Memoria {
    std::string dados;
    size_t limite;
};

size_t GravarNaMemoria(char* dados, size_t tamanho, size_t n, void* usuario) {
    auto* m = static_cast<Memoria*>(usuario);
    const size_t total = tamanho * n;
    // Checked before appending, so the buffer never exceeds the limit: with 60 bytes held and a
    // limit of 100, 40 more fit and 41 abort.
    if (m->dados.size() + total > m->limite) return 0;
    m->dados.append(dados, total);
    return total;
}

}  // namespace

bool BaixarParaDescritor(const std::string& url, int destino, std::string* motivo) {
    // Declared before the session, so the buffer outlives the handle it was given to.
    char erro[CURL_ERROR_SIZE] = "";
    const SessaoCurl c = NovoCurl(url, erro);
    if (!c) {
        if (motivo) *motivo = "libcurl não iniciou";
        return false;
    }
    int alvo = destino;
    curl_easy_setopt(c.get(), CURLOPT_WRITEFUNCTION, GravarNoArquivo);
    curl_easy_setopt(c.get(), CURLOPT_WRITEDATA, &alvo);
    if (!Executar(c.get(), erro, motivo)) return false;
    // Written data may still fail to reach the disk, so success is reported only after the flush.
    if (Sincronizar(destino) != 0) {
        if (motivo) *motivo = "o arquivo baixado não pôde ser gravado" + DetalheSistema(errno);
        return false;
    }
    return true;
}

std::optional<std::string> BaixarParaMemoria(const std::string& url, size_t limite, std::string* motivo) {
    char erro[CURL_ERROR_SIZE] = "";
    const SessaoCurl c = NovoCurl(url, erro);
    if (!c) {
        if (motivo) *motivo = "libcurl não iniciou";
        return std::nullopt;
    }
    Memoria m{{}, limite};
    curl_easy_setopt(c.get(), CURLOPT_WRITEFUNCTION, GravarNaMemoria);
    curl_easy_setopt(c.get(), CURLOPT_WRITEDATA, &m);
    if (!Executar(c.get(), erro, motivo)) return std::nullopt;
    // A member is not moved on return by itself; without std::move the whole download would be
    // copied.
    return std::move(m.dados);
}

}  // namespace revorar
