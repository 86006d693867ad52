#pragma once
// Append-only storage in blocks of one size. What it holds never moves, so a
// position stays valid, and growing never copies what is already stored (a
// single vector of a large result would be copied, and its pages touched
// again, every time it grew).
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

namespace revorar {

class Blocos {
public:
    explicit Blocos(size_t tamanhoBloco) : bloco_(tamanhoBloco) {}

    // Appends n bytes and returns their position. They never straddle two
    // blocks: when the last block has no room for all of them they start a
    // new one, and the rest of the old one stays unused.
    uint64_t Acrescentar(const void* dados, size_t n) {
        if (n > bloco_) throw std::length_error("Blocos: dados maiores que um bloco");
        if (blocos_.empty() || bloco_ - usados_ < n) {
            blocos_.push_back(std::make_unique_for_overwrite<uint8_t[]>(bloco_));
            usados_ = 0;
        }
        if (n > 0) std::memcpy(blocos_.back().get() + usados_, dados, n);
        const uint64_t posicao = (blocos_.size() - 1) * bloco_ + usados_;
        usados_ += n;
        return posicao;
    }

    const uint8_t* Em(uint64_t posicao) const { return blocos_[posicao / bloco_].get() + posicao % bloco_; }

    // Drops everything and takes a new block size for what comes next.
    void Limpar(size_t tamanhoBloco) {
        blocos_.clear();
        blocos_.shrink_to_fit();
        usados_ = 0;
        bloco_ = tamanhoBloco;
    }

private:
    size_t bloco_;
    std::vector<std::unique_ptr<uint8_t[]>> blocos_;
    size_t usados_ = 0;  // bytes taken in the last block
};

}  // namespace revorar
