#pragma once
// The shared strings of the streaming writer, kept off the heap: every new
// text goes at once to an unnamed file beside the workbook, and only a
// bounded cache of texts stays in memory to find repeats. A full cache is
// emptied and fills again with the texts that come next, so a text seen
// before that gets an entry of its own (readers take any entry by its
// index). Memory stays flat however many distinct texts a report has, and
// the common repeated values (names, codes of a few hundred products,
// states) still cost one entry per filling of the cache.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sheet/xls/corpo_temporario.h"
#include "sheet/xls/textos_compartilhados.h"

namespace revorar::xls {

class TextosEmArquivo : public TabelaTextos {
public:
    // `destino`: the workbook's path (its folder holds the file). `cache`:
    // bytes of texts kept to find repeats, and at most `entradas` texts.
    explicit TextosEmArquivo(std::string destino, size_t cache = 256u << 10, size_t entradas = 16384);

    uint32_t Adicionar(const TextoCodificado& t, std::string_view bytes) override;
    uint32_t Quantidade() const { return quantidade_; }
    // SST and EXTSST, read back from the file.
    void Escrever(Destino& d, uint32_t referencias);

private:
    void Guardar(uint32_t indice, uint32_t hash, const uint8_t* texto, size_t n);
    // Empties the cache, keeping its memory for the texts that come next.
    void Esquecer();

    CorpoTemporario arquivo_;
    size_t limite_;
    size_t entradas_;
    uint32_t quantidade_ = 0;
    Bytes texto_;                   // the text being added, as the SST holds it
    std::vector<uint8_t> dados_;    // cached texts: count (2), flags (1), characters
    std::vector<uint32_t> inicio_;  // per cached text: where it starts in dados_
    std::vector<uint32_t> indice_;  // per cached text: its index in the table
    std::vector<uint32_t> hash_;    // per cached text
    std::vector<uint32_t> tabela_;  // open addressing: cached text + 1, 0 = free
};

}  // namespace revorar::xls
