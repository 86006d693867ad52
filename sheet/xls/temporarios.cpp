/*
 * Creates uniquely named temporary files beside a target, then publishes them by renaming or
 * removes them. CriarTemporario registers each path in a process-wide set guarded by one mutex;
 * the path stays there until EsquecerTemporario takes it out. Temporario ties this to an object's
 * life: the constructor creates, Publicar renames over the target, and the destructor removes what
 * was not published. RemoverTemporariosAbandonados picks files by the shape of their name and
 * skips those still in the set.
 */
#include "sheet/xls/temporarios.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <random>
#include <set>

#include "platform/arquivos.h"
#include "platform/erro.h"
#include "platform/programa.h"
#include "platform/texto.h"

namespace revorar::xls {
namespace {

constexpr std::string_view kPrefixo = ".~", kSufixo = ".tmp";
// Must match the "%08x" in CriarTemporario, or TemForma stops recognising the names made there.
constexpr size_t kHex = 8;

// Every access to EmUso() holds this lock. It is not recursive, so EsquecerTemporario must not be
// called with it held.
std::mutex& Trava() {
    static std::mutex m;
    return m;
}
std::set<std::string>& EmUso() {
    static std::set<std::string> s;
    return s;
}

// Lower case only, as "%08x" prints.
bool EhHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

}  // namespace

// Returns a fragment without a final period: callers put it after the target's name and close the
// sentence.
std::string MotivoFalha(int erro) {
    switch (erro) {
        case ENOENT:
        case ENOTDIR: return "a pasta não existe";
        case EACCES:
        case EPERM: return "sem permissão de escrita";
        case ENOSPC:
#ifdef EDQUOT
        case EDQUOT:
#endif
            return "disco cheio";
        case EFBIG: return "o arquivo passou do tamanho permitido";
        case EROFS: return "o disco é somente leitura";
        case EISDIR: return "já existe uma pasta com esse nome";
        default: return "erro do sistema" + DetalheSistema(erro);
    }
}

Descritor CriarTemporario(const std::string& destino, std::string& caminho) {
    // The separator stays with the folder: "/r/v.xls" gives "/r/" and "v.xls", hence
    // "/r/.~v.xls.0a1b2c3d.tmp". Without a separator the path is relative to the current
    // directory.
    const size_t barra = destino.find_last_of(kSeparadores);
    const std::string pasta = barra == std::string::npos ? "" : destino.substr(0, barra + 1);
    const std::string nome = barra == std::string::npos ? destino : destino.substr(barra + 1);
    std::random_device aleatorio;
    for (int tentativa = 0;; ++tentativa) {
        char sufixo[32];
        std::snprintf(sufixo, sizeof sufixo, ".%08x", static_cast<unsigned>(aleatorio()));
        caminho = pasta + std::string(kPrefixo) + nome + sufixo + std::string(kSufixo);
        // Registered before it exists, so a clean-up never takes it for abandoned.
        {
            std::lock_guard<std::mutex> t(Trava());
            EmUso().insert(caminho);
        }
        // O_EXCL refuses a name already taken, so an existing file is never opened or truncated.
        Descritor fd(AbrirArquivo(caminho, O_WRONLY | O_CREAT | O_EXCL, 0666));
        if (fd) return fd;
        // Saved first, since the calls that follow may change errno.
        const int erro = errno;
        EsquecerTemporario(caminho);
        // Only a name collision is worth another draw, up to 101 attempts in all.
        if (erro != EEXIST || tentativa == 100) {
            caminho.clear();
            throw Erro("Não foi possível gravar a pasta de trabalho \"" + destino + "\": " + MotivoFalha(erro) + ".");
        }
    }
}

Temporario::Temporario(std::string destino) : destino_(std::move(destino)) {
    // Only the name is kept: the descriptor goes at once.
    CriarTemporario(destino_, caminho_);
}

Temporario::~Temporario() {
    if (caminho_.empty()) return;
    RemoverArquivo(caminho_);
    EsquecerTemporario(caminho_);
}

void Temporario::Publicar() {
    // On failure caminho_ stays set, so the destructor still removes the file; clearing it after
    // success makes the destructor do nothing.
    if (Renomear(caminho_, destino_) != 0)
        throw Erro("Não foi possível gravar a pasta de trabalho \"" + destino_ + "\": " + MotivoFalha(errno) + ".");
    EsquecerTemporario(caminho_);
    caminho_.clear();
}

namespace {

// `prefixo` + a name of at least one character ending in `fimDoNome` + "." +
// 8 hex digits + ".tmp".
bool TemForma(std::string_view nome, std::string_view prefixo, std::string_view fimDoNome) {
    // Keeps the substr arithmetic below from wrapping. For ".~" and no required ending the minimum
    // is 2+1+0+1+8+4 = 16, as in ".~a.0a1b2c3d.tmp".
    const size_t minimo = prefixo.size() + 1 + fimDoNome.size() + 1 + kHex + kSufixo.size();
    if (nome.size() < minimo || !nome.starts_with(prefixo) || !nome.ends_with(kSufixo)) return false;
    const std::string_view hex = nome.substr(nome.size() - kSufixo.size() - kHex, kHex);
    const std::string_view resto = nome.substr(0, nome.size() - kSufixo.size() - kHex - 1);
    return nome[resto.size()] == '.' && std::all_of(hex.begin(), hex.end(), EhHex) && resto.ends_with(fimDoNome);
}

}  // namespace

bool EhNomeTemporario(std::string_view nome) {
    // Earlier versions named them "." + the workbook's name + the same
    // ending; a run killed then may have left some.
    return TemForma(nome, kPrefixo, "") || TemForma(nome, ".", ".xls");
}

int RemoverTemporariosAbandonados(const std::string& pasta) {
    int removidos = 0;
    for (const std::string& entrada : ListarPasta(pasta)) {
        if (!EhNomeTemporario(entrada)) continue;
        const std::string_view nome = entrada;
        // Names carry random digits: the name alone tells a temporary in use.
        {
            std::lock_guard<std::mutex> t(Trava());
            // The set holds whole paths and the listing bare names, so a match must follow a
            // separator; the folder's spelling then doesn't matter.
            if (std::any_of(EmUso().begin(), EmUso().end(), [&](const std::string& c) {
                    return c.ends_with(nome) && c.size() > nome.size() &&
                           std::string_view(kSeparadores).find(c[c.size() - nome.size() - 1]) != std::string_view::npos;
                }))
                continue;
        }
        if (RemoverArquivo(pasta + kSeparador + entrada) == 0) ++removidos;
    }
    return removidos;
}

void EsquecerTemporario(const std::string& caminho) {
    std::lock_guard<std::mutex> t(Trava());
    EmUso().erase(caminho);
}

// A copy taken under the lock, so callers can walk it while saves go on.
std::vector<std::string> TemporariosEmUso() {
    std::lock_guard<std::mutex> t(Trava());
    return {EmUso().begin(), EmUso().end()};
}

}  // namespace revorar::xls
