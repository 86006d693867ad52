/*
 * Spools bytes to a scratch file through a 256 KB buffer and reads them back. Escrever opens the
 * file on first use; Ler and CopiarPara flush the buffer before reading, so they also see the
 * latest bytes. Failures surface as an Erro naming the workbook.
 */
#include "sheet/xls/corpo_temporario.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/arquivos.h"
#include "platform/erro.h"
#include "platform/programa.h"
#include "sheet/xls/temporarios.h"

namespace revorar::xls {
namespace {

constexpr size_t kBuffer = 256 << 10;

}  // namespace

CorpoTemporario::CorpoTemporario(std::string destino) : destino_(std::move(destino)) {}
CorpoTemporario::~CorpoTemporario() = default;

void CorpoTemporario::Falhar(int erro) const {
    throw Erro("Não foi possível gravar a pasta de trabalho \"" + destino_ + "\": " + MotivoFalha(erro) + ".");
}

void CorpoTemporario::Abrir() {
    buffer_.reset(new uint8_t[kBuffer]);
    fd_ = Descritor(AbrirSemNome(PastaDe(destino_)));
    if (fd_) return;
    // A file system without unnamed files: a named temporary, open so that
    // its name goes at once (POSIX) or with the descriptor (Windows).
    std::string caminho;
    // Just the path is wanted here; the file is reopened by name below.
    CriarTemporario(destino_, caminho).Fechar();
    fd_ = Descritor(AbrirApagandoAoFechar(caminho));
    // Saved now because the removal below may change errno.
    const int erro = errno;
    if (!fd_) RemoverArquivo(caminho);
    EsquecerTemporario(caminho);
    if (!fd_) Falhar(erro);
}

void CorpoTemporario::Descarregar() {
    if (const int erro = GravarTudo(fd_.get(), buffer_.get(), usado_)) Falhar(erro);
    // Counted only after the write succeeds; the sum Posicao returns stays the same.
    gravado_ += usado_;
    usado_ = 0;
}

void CorpoTemporario::Escrever(const Bytes& b) {
    if (!fd_) Abrir();
    Acumular(buffer_.get(), kBuffer, usado_, b.Dados(), b.Tamanho(), [this] { Descarregar(); });
}

size_t CorpoTemporario::Ler(uint64_t posicao, uint8_t* destino, size_t n) {
    // Returns before touching the file, which may not exist yet.
    if (n == 0) return 0;
    Descarregar();
    const int64_t k = LerEm(fd_.get(), posicao, destino, n);
    if (k < 0) Falhar(errno);
    return static_cast<size_t>(k);
}

void CorpoTemporario::CopiarPara(Destino& d, uint64_t inicio, uint64_t fim) {
    if (inicio >= fim) return;
    // Must come first: the loop reuses the write buffer and would overwrite pending bytes.
    Descarregar();
    while (inicio < fim) {
        const size_t quer = static_cast<size_t>(std::min<uint64_t>(kBuffer, fim - inicio));
        const int64_t k = LerEm(fd_.get(), inicio, buffer_.get(), quer);
        if (k < 0) Falhar(errno);
        // The file ended before `fim`. Without this the loop would never finish, and a read of
        // zero bytes sets no errno.
        if (k == 0) Falhar(EIO);
        d.Escrever(buffer_.get(), static_cast<size_t>(k));
        // Advances by what was really read, so a short read just takes another turn.
        inicio += static_cast<uint64_t>(k);
    }
}

}  // namespace revorar::xls
