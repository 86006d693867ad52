#pragma once
// The file a workbook is saved to. It is written under a temporary name in
// the target's folder and renamed over the target only when complete, so a
// reader never sees half a workbook; on any failure the temporary file is
// removed and an Erro says what went wrong.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/descritor.h"

namespace revorar::xls {

class ArquivoSaida {
public:
    explicit ArquivoSaida(std::string destino);
    ~ArquivoSaida();
    ArquivoSaida(const ArquivoSaida&) = delete;
    ArquivoSaida& operator=(const ArquivoSaida&) = delete;

    void Escrever(const void* dados, size_t n);
    uint64_t Posicao() const { return gravado_ + usado_; }
    // Overwrites bytes already written.
    void EscreverEm(uint64_t posicao, const void* dados, size_t n);
    // Writes what is left, closes and renames over the target.
    void Concluir();

    const std::string& Temporario() const { return temporario_; }

private:
    void Descarregar();
    [[noreturn]] void Falhar(int erro);

    std::string destino_, temporario_;
    Descritor fd_;
    std::unique_ptr<uint8_t[]> buffer_;
    size_t usado_ = 0;
    uint64_t gravado_ = 0;
};

}  // namespace revorar::xls
