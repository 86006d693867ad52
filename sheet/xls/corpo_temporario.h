#pragma once
// Where the streaming writer leaves the rows it has written until the
// workbook is saved: a file without a name in the target's folder (so it
// costs disk, not memory, and vanishes with the process however that ends),
// written through a buffer and copied into the workbook at the end.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/descritor.h"
#include "sheet/xls/bytes.h"
#include "sheet/xls/destino.h"

namespace revorar::xls {

class CorpoTemporario {
public:
    // `destino` is the workbook's path: its folder holds the file, and
    // errors name it. Nothing is created before the first write.
    explicit CorpoTemporario(std::string destino);
    ~CorpoTemporario();
    CorpoTemporario(const CorpoTemporario&) = delete;
    CorpoTemporario& operator=(const CorpoTemporario&) = delete;

    void Escrever(const Bytes& b);
    uint64_t Posicao() const { return gravado_ + usado_; }
    // Reads up to `n` bytes from `posicao` into `destino`; returns how many.
    size_t Ler(uint64_t posicao, uint8_t* destino, size_t n);
    // Copies the bytes [inicio, fim) to `d`.
    void CopiarPara(Destino& d, uint64_t inicio, uint64_t fim);

private:
    void Abrir();
    void Descarregar();
    [[noreturn]] void Falhar(int erro) const;

    std::string destino_;
    Descritor fd_;
    std::unique_ptr<uint8_t[]> buffer_;
    size_t usado_ = 0;
    uint64_t gravado_ = 0;
};

}  // namespace revorar::xls
