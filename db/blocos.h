#pragma once
// Append-only storage in blocks of one size. What it holds never moves, so a
// position stays valid, and growing never copies what is already stored (a
// single vector of a large result would be copied, and its pages touched
// again, every time it grew). Emptied, it keeps its blocks for what comes
// next, so storage that is filled again and again allocates only once.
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
        if (emUso_ == 0 || bloco_ - usados_ < n) {
            if (emUso_ == blocos_.size()) blocos_.push_back(std::make_unique_for_overwrite<uint8_t[]>(bloco_));
            ++emUso_;
            usados_ = 0;
        }
        if (n > 0) std::memcpy(blocos_[emUso_ - 1].get() + usados_, dados, n);
        const uint64_t posicao = (emUso_ - 1) * bloco_ + usados_;
        usados_ += n;
        return posicao;
    }

    const uint8_t* Em(uint64_t posicao) const { return blocos_[posicao / bloco_].get() + posicao % bloco_; }

    // Bytes of the blocks in use.
    size_t Ocupados() const { return emUso_ * bloco_; }

    // Drops everything and takes a new block size for what comes next.
    void Limpar(size_t tamanhoBloco) {
        blocos_.clear();
        blocos_.shrink_to_fit();
        emUso_ = 0;
        usados_ = 0;
        bloco_ = tamanhoBloco;
    }

    // Forgets what it holds and keeps its blocks, filled again from the first.
    void Esvaziar() {
        emUso_ = 0;
        usados_ = 0;
    }

private:
    size_t bloco_;
    std::vector<std::unique_ptr<uint8_t[]>> blocos_;
    size_t emUso_ = 0;   // blocks holding data, from the first
    size_t usados_ = 0;  // bytes taken in the last of them
};

}  // namespace revorar
