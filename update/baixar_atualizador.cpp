#include "update/baixar_atualizador.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string_view>

#include "platform/ajustes.h"
#include "platform/arquivos.h"
#include "platform/assinatura.h"
#include "platform/descritor.h"
#include "platform/download.h"
#include "platform/programa.h"
#include "platform/registro.h"
#include "platform/texto.h"

namespace revorar {
namespace {

constexpr const char* kCaminhoAtualizadorNoServidor = "/update/Atualizacao/velmora%20Empresa/velmoraAtualizador.exe";
constexpr size_t kTamanhoMaximoAssinatura = 1 << 20;
constexpr std::string_view kNomeBaixando = ".~velmoraAtualizador.exe.";  // + CriarArquivoNovo's 6 characters

std::atomic<int> baixando{0};  // downloads of this process now running

// The download's own file, made new beside the updater so that nobody else
// holds it open and the rename stays in one file system. It goes with the
// object unless it took the updater's name.
class ArquivoBaixado {
public:
    explicit ArquivoBaixado(const std::string& pasta)
        : contado_((++baixando, true)), fd_(CriarArquivoNovo(pasta, std::string(kNomeBaixando), caminho_)) {
        if (!fd_) Registrar("Atualizador não baixado: " + caminho_ + " não pôde ser criado" + DetalheSistema(errno));
    }
    ~ArquivoBaixado() {
        if (fd_ && !nomeado_) RemoverArquivo(caminho_);
        --baixando;
    }
    ArquivoBaixado(const ArquivoBaixado&) = delete;
    ArquivoBaixado& operator=(const ArquivoBaixado&) = delete;

    bool Criado() const { return static_cast<bool>(fd_); }
    int Descritor() const { return fd_.get(); }

    // Renames the file to `alvo`, replacing what is there. False when the
    // file now at `alvo` is not this one: someone swapped the name after the
    // check, and what they put there is removed.
    bool Nomear(const std::string& alvo) {
        // Taken before the rename, which leaves it as it is (Wine can no
        // longer tell an open file's volume once its name has changed).
        const auto nosso = IdentidadeAberto(fd_.get());
        if (Renomear(caminho_, alvo) != 0) {
            Registrar("Atualizador baixado não pôde ir para " + alvo + DetalheSistema(errno));
            return true;
        }
        nomeado_ = true;
        if (nosso.second != 0 && nosso == IdentidadeArquivo(alvo, false)) return true;
        RemoverArquivo(alvo);
        Registrar("Atualizador recusado: o arquivo foi trocado depois da verificação");
        return false;
    }

private:
    bool contado_;  // first: counted before the file exists
    std::string caminho_;
    // Qualified because the member function Descritor() hides the type's name inside the class.
    revorar::Descritor fd_;
    bool nomeado_ = false;
};

bool EhNomeBaixando(std::string_view nome) {
    // The prefix has 25 characters, so only names of exactly 31 go on to the suffix test;
    // "velmoraAtualizador.exe" itself never matches.
    if (nome.size() != kNomeBaixando.size() + 6 || !nome.starts_with(kNomeBaixando)) return false;
    const std::string_view sufixo = nome.substr(kNomeBaixando.size());
    return std::all_of(sufixo.begin(), sufixo.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    });
}

}  // namespace

int RemoverDownloadsAbandonados(const std::string& pastaUpdate) {
    if (baixando.load() > 0) return 0;
    int removidos = 0;
    for (const std::string& nome : ListarPasta(pastaUpdate))
        if (EhNomeBaixando(nome) && RemoverArquivo(pastaUpdate + kSeparador + nome) == 0) ++removidos;
    return removidos;
}

// Turns exceptions into false as well, so callers have a single failure path; the log gives the
// reason only when the download reported one.
bool BaixarArquivo(const std::string& endereco, int destino) {
    try {
        std::string motivo;
        if (BaixarParaDescritor(endereco, destino, &motivo)) return true;
        Registrar("Download falhou: " + motivo);
    } catch (...) {
        Registrar("Download falhou");
    }
    return false;
}

bool BaixarAtualizador(const std::string& pastaUpdate, const std::string& atualizador) {
    std::string base = TextoAjuste(kVarEnderecoAtualizacao);
    const std::string signatario = TextoAjuste(kVarSignatario);
    if (base.empty()) {
        Registrar("Atualizador não baixado: " + std::string(kVarEnderecoAtualizacao) + " não está configurado");
        return false;
    }
    if (signatario.empty()) {
        Registrar("Atualizador não baixado: " + std::string(kVarSignatario) + " não está configurado");
        return false;
    }
    while (!base.empty() && base.back() == '/') base.pop_back();
    const std::string endereco = base + kCaminhoAtualizadorNoServidor;

    ArquivoBaixado baixado(pastaUpdate);
    if (!baixado.Criado() || !BaixarArquivo(endereco, baixado.Descritor())) return false;

    std::string motivo;
    const std::optional<std::string> assinatura =
        BaixarParaMemoria(endereco + ".p7s", kTamanhoMaximoAssinatura, &motivo);
    if (!assinatura) {
        Registrar("Atualizador recusado: a assinatura não pôde ser baixada: " + motivo);
        return false;
    }
    if (!VerificarAssinatura(baixado.Descritor(), *assinatura, TextoAjuste(kVarConfianca), signatario, &motivo)) {
        Registrar("Atualizador recusado: " + motivo);
        return false;
    }
    // Executable only now that it has passed the check.
    if (TornarExecutavel(baixado.Descritor()) != 0) {
        Registrar("Atualizador baixado não pôde ser tornado executável" + DetalheSistema(errno));
        return false;
    }
    return baixado.Nomear(atualizador);
}

}  // namespace revorar
