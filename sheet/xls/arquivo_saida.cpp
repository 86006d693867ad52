#include "sheet/xls/arquivo_saida.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/arquivos.h"
#include "platform/erro.h"
#include "platform/programa.h"
#include "sheet/xls/bytes.h"
#include "sheet/xls/temporarios.h"

namespace revorar::xls {
namespace {

constexpr size_t kBuffer = 1 << 20;

}  // namespace

ArquivoSaida::ArquivoSaida(std::string destino) : destino_(std::move(destino)) {
    buffer_.reset(new uint8_t[kBuffer]);  // first: a failure here leaves no file behind
    fd_ = CriarTemporario(destino_, temporario_);
}

ArquivoSaida::~ArquivoSaida() {
    // An unfinished file: its name goes now, the descriptor with the member.
    if (!temporario_.empty()) {
        RemoverArquivo(temporario_);
        EsquecerTemporario(temporario_);
    }
}

void ArquivoSaida::Falhar(int erro) {
    fd_.Fechar();
    if (!temporario_.empty()) {
        RemoverArquivo(temporario_);
        EsquecerTemporario(temporario_);
    }
    temporario_.clear();
    throw Erro("Não foi possível gravar a pasta de trabalho \"" + destino_ + "\": " + MotivoFalha(erro) + ".");
}

void ArquivoSaida::Descarregar() {
    if (const int erro = GravarTudo(fd_.get(), buffer_.get(), usado_)) Falhar(erro);
    gravado_ += usado_;
    usado_ = 0;
}

void ArquivoSaida::Escrever(const void* dados, size_t n) {
    Acumular(buffer_.get(), kBuffer, usado_, dados, n, [this] { Descarregar(); });
}

void ArquivoSaida::EscreverEm(uint64_t posicao, const void* dados, size_t n) {
    if (posicao >= gravado_) {  // still in the buffer
        std::memcpy(buffer_.get() + (posicao - gravado_), dados, n);
        return;
    }
    Descarregar();
    if (const int erro = GravarEm(fd_.get(), posicao, dados, n)) Falhar(erro);
}

void ArquivoSaida::Concluir() {
    Descarregar();
    // On disk before it takes the report's name: after a power loss some
    // file systems would otherwise show an empty file under that name with
    // the previous one gone. A file system may report a failed write only
    // when the file is synced or closed.
    if (Sincronizar(fd_.get()) != 0) Falhar(errno);
    if (fd_.Fechar() != 0) Falhar(errno);
    if (Renomear(temporario_, destino_) != 0) Falhar(errno);
    EsquecerTemporario(temporario_);
    temporario_.clear();
    // And the rename itself, kept by syncing the folder. The workbook is in
    // place by now: a folder that cannot be synced is no failure of the save.
    SincronizarPasta(PastaDe(destino_));
}

}  // namespace revorar::xls
