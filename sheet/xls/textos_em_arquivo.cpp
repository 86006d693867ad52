#include "sheet/xls/textos_em_arquivo.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include "platform/erro.h"

namespace revorar::xls {
namespace {

uint32_t Hash(const uint8_t* p, size_t n) {
    const size_t h = std::hash<std::string_view>{}(std::string_view(reinterpret_cast<const char*>(p), n));
    return static_cast<uint32_t>(h ^ (h >> 32));
}

}  // namespace

TextosEmArquivo::TextosEmArquivo(std::string destino, size_t cache, size_t entradas)
    : arquivo_(std::move(destino)), limite_(cache), entradas_(entradas) {
    tabela_.assign(1024, 0);
}

uint32_t TextosEmArquivo::Adicionar(const TextoCodificado& t, std::string_view bytes) {
    texto_.Limpar();
    texto_.U16(static_cast<uint16_t>(t.unidades));
    texto_.U8(t.largo ? 1 : 0);
    texto_.Cru(bytes);
    const uint8_t* p = texto_.Dados();
    const size_t n = texto_.Tamanho();
    const uint32_t h = Hash(p, n);
    const uint32_t mascara = static_cast<uint32_t>(tabela_.size() - 1);
    for (uint32_t i = h & mascara;; i = (i + 1) & mascara) {
        const uint32_t v = tabela_[i];
        if (v == 0) break;
        const uint32_t k = v - 1;
        const uint32_t fim = k + 1 < inicio_.size() ? inicio_[k + 1] : static_cast<uint32_t>(dados_.size());
        if (hash_[k] == h && fim - inicio_[k] == n && std::memcmp(dados_.data() + inicio_[k], p, n) == 0)
            return indice_[k];
    }
    if (quantidade_ == UINT32_MAX) throw Erro("A pasta de trabalho tem textos demais para o formato Excel 97-2003.");
    const uint32_t indice = quantidade_++;
    arquivo_.Escrever(texto_);
    if (n > limite_) return indice;
    if (dados_.size() + n > limite_ || inicio_.size() == entradas_) Esquecer();
    Guardar(indice, h, p, n);
    return indice;
}

void TextosEmArquivo::Esquecer() {
    dados_.clear();
    inicio_.clear();
    indice_.clear();
    hash_.clear();
    std::fill(tabela_.begin(), tabela_.end(), 0);
}

void TextosEmArquivo::Guardar(uint32_t indice, uint32_t hash, const uint8_t* texto, size_t n) {
    if (dados_.empty()) dados_.reserve(limite_);  // once: no copy as it grows
    const uint32_t k = static_cast<uint32_t>(inicio_.size());
    inicio_.push_back(static_cast<uint32_t>(dados_.size()));
    indice_.push_back(indice);
    hash_.push_back(hash);
    dados_.insert(dados_.end(), texto, texto + n);
    if ((inicio_.size() + 1) * 10 > tabela_.size() * 7) {
        std::vector<uint32_t> nova(tabela_.size() * 2, 0);
        const uint32_t m = static_cast<uint32_t>(nova.size() - 1);
        for (uint32_t j = 0; j < inicio_.size(); ++j)
            for (uint32_t i = hash_[j] & m;; i = (i + 1) & m)
                if (nova[i] == 0) {
                    nova[i] = j + 1;
                    break;
                }
        tabela_.swap(nova);
        return;
    }
    const uint32_t m = static_cast<uint32_t>(tabela_.size() - 1);
    for (uint32_t i = hash & m;; i = (i + 1) & m)
        if (tabela_[i] == 0) {
            tabela_[i] = k + 1;
            return;
        }
}

void TextosEmArquivo::Escrever(Destino& d, uint32_t referencias) {
    // The texts come back in order through a buffer that always holds the
    // whole of the next one (at most 3 + 65,534 bytes).
    constexpr size_t kBuffer = 256 << 10;
    std::vector<uint8_t> buffer(kBuffer);
    size_t inicio = 0, fim = 0;
    uint64_t lido = 0;
    const uint64_t total = arquivo_.Posicao();
    auto garantir = [&](size_t n) {
        if (fim - inicio >= n) return;
        std::memmove(buffer.data(), buffer.data() + inicio, fim - inicio);
        fim -= inicio;
        inicio = 0;
        while (fim < n && lido < total) {
            const size_t k = arquivo_.Ler(lido, buffer.data() + fim,
                                          static_cast<size_t>(std::min<uint64_t>(kBuffer - fim, total - lido)));
            if (k == 0) break;
            fim += k;
            lido += k;
        }
        if (fim < n) throw Erro("A tabela de textos da pasta de trabalho ficou incompleta.");
    };
    EscreverSst(d, referencias, quantidade_, [&] {
        garantir(3);
        const uint8_t* p = buffer.data() + inicio;
        const uint32_t unidades = static_cast<uint32_t>(p[0] | (p[1] << 8));
        const bool largo = p[2] != 0;
        const size_t n = 3 + unidades * (largo ? 2u : 1u);
        garantir(n);
        p = buffer.data() + inicio;
        inicio += n;
        return CaracteresSst{p + 3, unidades, largo};
    });
}

}  // namespace revorar::xls
