#pragma once
// The shared string table (SST): each distinct text is stored once in the
// workbook and cells refer to it by index, so repeated texts cost 4 bytes.
// Texts are kept already encoded as the SST holds them (count, flags,
// characters) in one block of memory.
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "sheet/xls/destino.h"
#include "sheet/xls/texto_biff.h"

namespace revorar::xls {

// Where cells' texts go: a table that gives each text its index.
class TabelaTextos {
public:
    virtual ~TabelaTextos() = default;
    // The index of the text in the table. `bytes` are its characters as
    // CodificarTexto gave them; at most 32,767 code units.
    virtual uint32_t Adicionar(const TextoCodificado& t, std::string_view bytes) = 0;
};

class TextosCompartilhados : public TabelaTextos {
public:
    TextosCompartilhados();

    // The index of the text, added when new.
    uint32_t Adicionar(const TextoCodificado& t, std::string_view bytes) override;
    uint32_t Quantidade() const { return static_cast<uint32_t>(inicio_.size()); }

    struct Caracteres {
        const uint8_t* dados;
        uint32_t unidades;
        bool largo;
        uint16_t Unidade(uint32_t i) const {
            return largo ? static_cast<uint16_t>(dados[2 * i] | (dados[2 * i + 1] << 8)) : dados[i];
        }
    };
    Caracteres Texto(uint32_t indice) const;

    // SST (split into CONTINUE records at 8,224 bytes) and EXTSST.
    // `referencias` is the number of cells that point into the table.
    void Escrever(Destino& d, uint32_t referencias) const;

    void Limpar();

private:
    void Crescer();

    std::vector<uint8_t> dados_;    // per text: count (2), flags (1), characters
    std::vector<uint32_t> inicio_;  // where each text starts in dados_
    std::vector<uint32_t> hash_;    // per text
    std::vector<uint32_t> tabela_;  // open addressing: index + 1, 0 = free
};

// SST and EXTSST of `unicos` texts, taken in order from `proximo`; the
// three bytes before each one's characters are its count and flags.
void EscreverSst(Destino& d, uint32_t referencias, uint32_t unicos,
                 const std::function<TextosCompartilhados::Caracteres()>& proximo);

}  // namespace revorar::xls
