/*
 * Keeps distinct encoded texts in one byte block, finds repeats through a hash table, and writes
 * the table out as SST, CONTINUE and EXTSST records. Adicionar appends a text or returns the index
 * it already has; Escrever feeds the stored texts in index order to EscreverSst, which also
 * accepts texts from another source. Indexes hold until Limpar, which starts the numbering again
 * from 0.
 */
#include "sheet/xls/textos_compartilhados.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>

#include "platform/erro.h"
#include "sheet/xls/registros.h"

namespace revorar::xls {
namespace {

// The width takes part because equal bytes can be different texts: 41 01 is two characters when
// compressed but the single U+0141 when wide.
uint32_t Hash(bool largo, std::string_view bytes) {
    const size_t h = std::hash<std::string_view>{}(bytes);
    return static_cast<uint32_t>(h ^ (h >> 32)) ^ (largo ? 0x9E3779B9u : 0u);
}

}  // namespace

TextosCompartilhados::TextosCompartilhados() { tabela_.assign(1024, 0); }

void TextosCompartilhados::Limpar() {
    // Swapping with an empty vector releases the memory, which clear() would keep.
    std::vector<uint8_t>().swap(dados_);
    std::vector<uint32_t>().swap(inicio_);
    std::vector<uint32_t>().swap(hash_);
    tabela_.assign(1024, 0);
}

uint32_t TextosCompartilhados::Adicionar(const TextoCodificado& t, std::string_view bytes) {
    const uint32_t h = Hash(t.largo, bytes);
    // The table size is a power of two (1024, then doubled), so the mask replaces a modulo.
    const uint32_t mascara = static_cast<uint32_t>(tabela_.size() - 1);
    for (uint32_t i = h & mascara;; i = (i + 1) & mascara) {
        const uint32_t v = tabela_[i];
        if (v == 0) break;
        const uint32_t k = v - 1;
        if (hash_[k] != h) continue;
        const uint8_t* p = dados_.data() + inicio_[k];
        // Equal count and width imply equal byte length, so memcmp stays inside the stored text.
        if ((p[0] | (p[1] << 8)) == static_cast<int>(t.unidades) && (p[2] != 0) == t.largo &&
            std::memcmp(p + 3, bytes.data(), bytes.size()) == 0)
            return k;
    }
    // Offsets in inicio_ are 32 bits wide. The test comes before the vectors change, so a throw
    // leaves the table as it was.
    if (dados_.size() + 3 + bytes.size() > UINT32_MAX)
        throw Erro("A pasta de trabalho tem textos demais para o formato Excel 97-2003.");
    const uint32_t indice = static_cast<uint32_t>(inicio_.size());
    inicio_.push_back(static_cast<uint32_t>(dados_.size()));
    hash_.push_back(h);
    dados_.push_back(static_cast<uint8_t>(t.unidades & 0xFF));
    dados_.push_back(static_cast<uint8_t>(t.unidades >> 8));
    dados_.push_back(t.largo ? 1 : 0);
    dados_.insert(dados_.end(), bytes.begin(), bytes.end());
    // Grows above 70% full: with 1024 slots, the 716th text makes 717 * 10 exceed 7168. Crescer
    // places the new text along with the others, so only the other branch looks for a slot. The
    // free slots left are what end the probing loops.
    if ((inicio_.size() + 1) * 10 > tabela_.size() * 7) {
        Crescer();
    } else {
        for (uint32_t i = h & mascara;; i = (i + 1) & mascara)
            if (tabela_[i] == 0) {
                tabela_[i] = indice + 1;
                break;
            }
    }
    return indice;
}

void TextosCompartilhados::Crescer() {
    std::vector<uint32_t> nova(tabela_.size() * 2, 0);
    const uint32_t mascara = static_cast<uint32_t>(nova.size() - 1);
    for (uint32_t k = 0; k < inicio_.size(); ++k)
        for (uint32_t i = hash_[k] & mascara;; i = (i + 1) & mascara)
            if (nova[i] == 0) {
                nova[i] = k + 1;
                break;
            }
    tabela_.swap(nova);
}

// The pointer goes into dados_, so a later Adicionar or Limpar can invalidate it.
TextosCompartilhados::Caracteres TextosCompartilhados::Texto(uint32_t indice) const {
    const uint8_t* p = dados_.data() + inicio_[indice];
    return {p + 3, static_cast<uint32_t>(p[0] | (p[1] << 8)), p[2] != 0};
}

void TextosCompartilhados::Escrever(Destino& d, uint32_t referencias) const {
    uint32_t k = 0;
    EscreverSst(d, referencias, Quantidade(), [&] { return Texto(k++); });
}

void EscreverSst(Destino& d, uint32_t referencias, uint32_t unicos,
                 const std::function<TextosCompartilhados::Caracteres()>& proximo) {
    using Caracteres = TextosCompartilhados::Caracteres;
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
        // The length, written as 0 on opening, is known only now and leaves out the 4 header
        // bytes.
        r.Por16(2, static_cast<uint16_t>(r.Tamanho() - 4));
        d.Escrever(r);
    };
    auto livre = [&]() { return kMaxDadosRegistro - (r.Tamanho() - 4); };

    abrir(rec::kSst);
    r.U32(referencias);
    r.U32(unicos);
    for (uint32_t k = 0; k < unicos; ++k) {
        const Caracteres c = proximo();
        const size_t largura = c.largo ? 2 : 1;
        // The count and flags never split, and go with at least one character.
        if (livre() < 3 + (c.unidades ? largura : 0)) {
            fechar();
            abrir(rec::kContinue);
        }
        // Taken after a possible switch to CONTINUE, so it points at where the text really starts.
        // The first text is at offset 12: 4 of header and 8 of counts.
        if (k % porBalde == 0)
            baldes.emplace_back(static_cast<uint32_t>(inicioRegistro + r.Tamanho()),
                                static_cast<uint16_t>(r.Tamanho()));
        r.Cru(c.dados - 3, 3);
        size_t resta = c.unidades * largura;
        const uint8_t* p = c.dados;
        while (true) {
            // Rounded down to whole characters: with 5 bytes free, a wide text puts 4 here. An
            // empty text copies nothing and leaves the loop at once.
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
    // With at most 128 buckets the data is at most 1,026 bytes, so it fits in one record.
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
