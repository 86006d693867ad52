#include "sheet/xls/corpo_temporario.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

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
    fd_ = Descritor(::open(PastaDe(destino_).c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
    if (fd_) return;
    // A file system without unnamed files: a named temporary, unlinked at once.
    std::string caminho;
    Descritor fd = CriarTemporario(destino_, caminho);
    ::unlink(caminho.c_str());
    EsquecerTemporario(caminho);
    fd_ = Descritor(::open(("/proc/self/fd/" + std::to_string(fd.get())).c_str(), O_RDWR | O_CLOEXEC));
    if (!fd_) Falhar(errno);
}

void CorpoTemporario::Descarregar() {
    if (const int erro = GravarTudo(fd_.get(), buffer_.get(), usado_)) Falhar(erro);
    gravado_ += usado_;
    usado_ = 0;
}

void CorpoTemporario::Escrever(const Bytes& b) {
    if (!fd_) Abrir();
    Acumular(buffer_.get(), kBuffer, usado_, b.Dados(), b.Tamanho(), [this] { Descarregar(); });
}

size_t CorpoTemporario::Ler(uint64_t posicao, uint8_t* destino, size_t n) {
    if (n == 0) return 0;
    Descarregar();
    for (;;) {
        const ssize_t k = ::pread(fd_.get(), destino, n, static_cast<off_t>(posicao));
        if (k >= 0) return static_cast<size_t>(k);
        if (errno != EINTR) Falhar(errno);
    }
}

void CorpoTemporario::CopiarPara(Destino& d, uint64_t inicio, uint64_t fim) {
    if (inicio >= fim) return;
    Descarregar();
    while (inicio < fim) {
        const size_t quer = static_cast<size_t>(std::min<uint64_t>(kBuffer, fim - inicio));
        const ssize_t k = ::pread(fd_.get(), buffer_.get(), quer, static_cast<off_t>(inicio));
        if (k < 0) {
            if (errno == EINTR) continue;
            Falhar(errno);
        }
        if (k == 0) Falhar(EIO);
        d.Escrever(buffer_.get(), static_cast<size_t>(k));
        inicio += static_cast<uint64_t>(k);
    }
}

}  // namespace revorar::xls
