#include "sheet/xls/textos_compartilhados.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>

#include "platform/erro.h"
#include "sheet/xls/registros.h"

namespace revorar::xls {

void EscreverSst(Destino& d, uint32_t referencias, uint32_t unicos, const std::function<CaracteresSst()>& proximo) {
    // EXTSST: at most 128 buckets of at least 8 texts; each bucket points
    // at the start of its first text (stream offset, and offset inside the
    // SST or CONTINUE record, counting the record header).
    const uint32_t porBalde = std::max<uint32_t>(8, (unicos + 127) / 128);
    std::vector<std::pair<uint32_t, uint16_t>> baldes;

    Bytes r;  // the record being filled: header included
    uint64_t inicioRegistro = d.Posicao();
    auto abrir = [&](uint16_t id) {
        r.Limpar();
        r.U16(id);
        r.U16(0);
        inicioRegistro = d.Posicao();
    };
    auto fechar = [&]() {
        r.Por16(2, static_cast<uint16_t>(r.Tamanho() - 4));
        d.Escrever(r);
    };
    auto livre = [&]() { return kMaxDadosRegistro - (r.Tamanho() - 4); };

    abrir(rec::kSst);
    r.U32(referencias);
    r.U32(unicos);
    for (uint32_t k = 0; k < unicos; ++k) {
        const CaracteresSst c = proximo();
        const size_t largura = c.largo ? 2 : 1;
        // The count and flags never split, and go with at least one character.
        if (livre() < 3 + (c.unidades ? largura : 0)) {
            fechar();
            abrir(rec::kContinue);
        }
        if (k % porBalde == 0)
            baldes.emplace_back(static_cast<uint32_t>(inicioRegistro + r.Tamanho()),
                                static_cast<uint16_t>(r.Tamanho()));
        r.Cru(c.dados - 3, 3);
        size_t resta = c.unidades * largura;
        const uint8_t* p = c.dados;
        while (true) {
            const size_t cabe = std::min(resta, livre() / largura * largura);
            r.Cru(p, cabe);
            p += cabe;
            resta -= cabe;
            if (resta == 0) break;
            // The characters go on in a CONTINUE that starts with their flags.
            fechar();
            abrir(rec::kContinue);
            r.U8(c.largo ? 1 : 0);
        }
    }
    fechar();

    Bytes e;
    uint8_t* p = AbrirRegistro(e, rec::kExtSst, 2 + 8 * baldes.size());
    Poe16(p, static_cast<uint16_t>(porBalde));
    for (size_t i = 0; i < baldes.size(); ++i) {
        Poe32(p + 2 + 8 * i, baldes[i].first);
        Poe16(p + 6 + 8 * i, baldes[i].second);
        Poe16(p + 8 + 8 * i, 0);
    }
    d.Escrever(e);
}

}  // namespace revorar::xls
