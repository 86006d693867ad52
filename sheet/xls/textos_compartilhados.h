#pragma once
// The shared string table (SST): cells refer to their texts by index, so a
// repeated text costs 4 bytes. The table a writer fills (TextosEmArquivo)
// and the SST and EXTSST records it is written as.
#include <cstdint>
#include <functional>
#include <string_view>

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

// A text as the SST holds it: its characters, one or two bytes each.
struct CaracteresSst {
    const uint8_t* dados;
    uint32_t unidades;
    bool largo;
};

// SST and EXTSST of `unicos` texts, taken in order from `proximo`; the
// three bytes before each one's characters are its count and flags.
void EscreverSst(Destino& d, uint32_t referencias, uint32_t unicos, const std::function<CaracteresSst()>& proximo);

}  // namespace revorar::xls
