#pragma once
// Little-endian byte building: every number in a BIFF8 record and in a
// compound file is little-endian, whatever the machine.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace revorar::xls {

// Copies `n` bytes into the buffer `destino` of `capacidade` bytes, `usado`
// of them taken, calling `descarregar` (which empties it) whenever it is full.
template <class Descarregar>
void Acumular(uint8_t* destino, size_t capacidade, size_t& usado, const void* dados, size_t n,
              Descarregar&& descarregar) {
    const auto* p = static_cast<const uint8_t*>(dados);
    while (n > 0) {
        if (usado == capacidade) descarregar();
        const size_t k = n < capacidade - usado ? n : capacidade - usado;
        std::memcpy(destino + usado, p, k);
        usado += k;
        p += k;
        n -= k;
    }
}

inline void Poe16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
inline void Poe32(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}
inline void Poe64(uint8_t* p, uint64_t v) {
    Poe32(p, static_cast<uint32_t>(v));
    Poe32(p + 4, static_cast<uint32_t>(v >> 32));
}
inline uint64_t BitsDe(double v) {
    uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

// A growing byte buffer with little-endian appends.
class Bytes {
public:
    void U8(uint8_t v) { b_.push_back(v); }
    void U16(uint16_t v) {
        uint8_t* p = Abrir(2);
        Poe16(p, v);
    }
    void U32(uint32_t v) {
        uint8_t* p = Abrir(4);
        Poe32(p, v);
    }
    void F64(double v) {
        uint8_t* p = Abrir(8);
        Poe64(p, BitsDe(v));
    }
    void Cru(const void* dados, size_t n) {
        if (n) std::memcpy(Abrir(n), dados, n);
    }
    void Cru(std::string_view s) { Cru(s.data(), s.size()); }
    void Zeros(size_t n) { b_.resize(b_.size() + n, 0); }

    // Room for n bytes at the end, to be filled by the caller.
    uint8_t* Abrir(size_t n) {
        const size_t t = b_.size();
        b_.resize(t + n);
        return b_.data() + t;
    }
    void Por16(size_t pos, uint16_t v) { Poe16(b_.data() + pos, v); }
    void Por32(size_t pos, uint32_t v) { Poe32(b_.data() + pos, v); }

    size_t Tamanho() const { return b_.size(); }
    const uint8_t* Dados() const { return b_.data(); }
    uint8_t* Dados() { return b_.data(); }
    void Limpar() { b_.clear(); }
    std::string ComoTexto() const { return std::string(b_.begin(), b_.end()); }

private:
    std::vector<uint8_t> b_;
};

}  // namespace revorar::xls
