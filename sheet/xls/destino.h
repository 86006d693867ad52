#pragma once
// Where the workbook stream goes: the compound file, or memory in tests.
#include <cstddef>
#include <cstdint>

#include "sheet/xls/bytes.h"

namespace revorar::xls {

class Destino {
public:
    virtual ~Destino() = default;
    virtual void Escrever(const uint8_t* dados, size_t n) = 0;
    void Escrever(const Bytes& b) { Escrever(b.Dados(), b.Tamanho()); }
    // Bytes written so far: the stream offset of the next byte.
    virtual uint64_t Posicao() const = 0;
    // Overwrites bytes already written (offsets known only later).
    virtual void Corrigir(uint64_t posicao, const uint8_t* dados, size_t n) = 0;
};

class DestinoMemoria : public Destino {
public:
    void Escrever(const uint8_t* dados, size_t n) override { b_.Cru(dados, n); }
    uint64_t Posicao() const override { return b_.Tamanho(); }
    void Corrigir(uint64_t posicao, const uint8_t* dados, size_t n) override {
        std::memcpy(b_.Dados() + posicao, dados, n);
    }
    const Bytes& Conteudo() const { return b_; }

private:
    Bytes b_;
};

}  // namespace revorar::xls
