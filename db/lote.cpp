/*
 * Keeps rows as fixed-width records in one block store and their texts in another, with blobs in a
 * vector beside them. A record holds only positions or indexes of texts and blobs, so the three
 * are emptied together.
 */
#include "db/lote.h"

#include <algorithm>
#include <cstring>

#include "platform/erro.h"

namespace revorar {

void Lote::Preparar(const std::vector<InfoCampo>& campos, unsigned largura, uint64_t serie) {
    // The same serie means the same fields and width: the layout stays, and campos and largura are
    // ignored.
    if (serie != serie_) {
        campos_ = campos;
        // With 100-byte rows a block is 655 * 100 = 65500 bytes; a row wider than kBloco gets a
        // block of its own.
        largura_ = largura;
        serie_ = serie;
        // Whole rows in every block: row k then lies at k * largura_.
        dados_.Limpar(std::max<size_t>(1, kBloco / std::max(1u, largura_)) * std::max(1u, largura_));
        textos_.Limpar(kBloco);
    } else {
        dados_.Esvaziar();
        textos_.Esvaziar();
    }
    blobs_.clear();
    bytesBlobs_ = 0;
    linhas_ = 0;
}

void Lote::GuardarTexto(uint8_t* destino, std::string_view texto) {
    Trecho t{0, static_cast<uint32_t>(texto.size())};
    if (!texto.empty()) t.posicao = textos_.Acrescentar(texto.data(), texto.size());
    std::memcpy(destino, &t, sizeof t);
}

size_t Lote::GuardarBlob(std::string conteudo) {
    bytesBlobs_ += conteudo.size();
    blobs_.push_back(std::move(conteudo));
    return blobs_.size() - 1;
}

void Lote::AcrescentarLinha(const uint8_t* linha) {
    dados_.Acrescentar(linha, largura_);
    ++linhas_;
}

std::string_view Lote::TextoGuardado(const uint8_t* trecho) const {
    Trecho t;
    std::memcpy(&t, trecho, sizeof t);
    if (t.bytes == 0) return {};
    return std::string_view(reinterpret_cast<const char*>(textos_.Em(t.posicao)), t.bytes);
}

Campo Lote::Valor(size_t linha, size_t indice) const {
    // Only row 0 reads as NULLs; a bad field index still throws.
    if (linhas_ == 0 && linha == 0) return Campo(campos_.at(indice), nullptr, *this);
    if (linha >= linhas_) throw Erro("Registro fora do resultado");
    return Campo(campos_.at(indice), dados_.Em(uint64_t{linha} * largura_), *this);
}

Campo Lote::Valor(size_t linha, std::string_view nome) const {
    const int i = IndiceDe(nome);
    if (i < 0) throw Erro("Campo '" + std::string(nome) + "' não encontrado");
    return Valor(linha, static_cast<size_t>(i));
}

}  // namespace revorar
