#include "sheet/xls/arquivo_saida.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

#include "platform/erro.h"

namespace revorar::xls {
namespace {

constexpr size_t kBuffer = 1 << 20;

std::string Motivo(int erro) {
    switch (erro) {
        case ENOENT:
        case ENOTDIR: return "a pasta não existe";
        case EACCES:
        case EPERM: return "sem permissão de escrita";
        case ENOSPC:
        case EDQUOT: return "disco cheio";
        case EFBIG: return "o arquivo passou do tamanho permitido";
        case EROFS: return "o disco é somente leitura";
        case EISDIR: return "já existe uma pasta com esse nome";
        default: return std::strerror(erro);
    }
}

}  // namespace

ArquivoSaida::ArquivoSaida(std::string destino) : destino_(std::move(destino)) {
    const size_t barra = destino_.find_last_of('/');
    const std::string pasta = barra == std::string::npos ? "" : destino_.substr(0, barra + 1);
    const std::string nome = barra == std::string::npos ? destino_ : destino_.substr(barra + 1);
    std::random_device aleatorio;
    for (int tentativa = 0;; ++tentativa) {
        char sufixo[32];
        std::snprintf(sufixo, sizeof sufixo, ".%08x.tmp", static_cast<unsigned>(aleatorio()));
        temporario_ = pasta + "." + nome + sufixo;
        fd_ = ::open(temporario_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ >= 0) break;
        if (errno != EEXIST || tentativa == 100) {
            const int erro = errno;
            temporario_.clear();
            Falhar(erro);
        }
    }
    buffer_.reset(new uint8_t[kBuffer]);
}

ArquivoSaida::~ArquivoSaida() {
    if (fd_ >= 0) ::close(fd_);
    if (!temporario_.empty()) ::unlink(temporario_.c_str());
}

void ArquivoSaida::Falhar(int erro) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temporario_.empty()) ::unlink(temporario_.c_str());
    temporario_.clear();
    throw Erro("Não foi possível gravar a pasta de trabalho \"" + destino_ + "\": " + Motivo(erro) +
               ".");
}

void ArquivoSaida::Descarregar() {
    const uint8_t* p = buffer_.get();
    size_t n = usado_;
    while (n > 0) {
        const ssize_t k = ::write(fd_, p, n);
        if (k < 0) {
            if (errno == EINTR) continue;
            Falhar(errno);
        }
        if (k == 0) Falhar(ENOSPC);
        p += k;
        n -= static_cast<size_t>(k);
    }
    gravado_ += usado_;
    usado_ = 0;
}

void ArquivoSaida::Escrever(const void* dados, size_t n) {
    const uint8_t* p = static_cast<const uint8_t*>(dados);
    while (n > 0) {
        if (usado_ == kBuffer) Descarregar();
        const size_t k = std::min(n, kBuffer - usado_);
        std::memcpy(buffer_.get() + usado_, p, k);
        usado_ += k;
        p += k;
        n -= k;
    }
}

void ArquivoSaida::EscreverEm(uint64_t posicao, const void* dados, size_t n) {
    if (posicao >= gravado_) {  // still in the buffer
        std::memcpy(buffer_.get() + (posicao - gravado_), dados, n);
        return;
    }
    Descarregar();
    const uint8_t* p = static_cast<const uint8_t*>(dados);
    while (n > 0) {
        const ssize_t k = ::pwrite(fd_, p, n, static_cast<off_t>(posicao));
        if (k < 0) {
            if (errno == EINTR) continue;
            Falhar(errno);
        }
        if (k == 0) Falhar(ENOSPC);
        p += k;
        n -= static_cast<size_t>(k);
        posicao += static_cast<uint64_t>(k);
    }
}

void ArquivoSaida::Concluir() {
    Descarregar();
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) {
        const int erro = errno;
        Falhar(erro);
    }
    if (::rename(temporario_.c_str(), destino_.c_str()) != 0) Falhar(errno);
    temporario_.clear();
}

}  // namespace revorar::xls
