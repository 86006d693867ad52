#pragma once
// Rows of a statement as fetched, stored compactly: a whole result (a
// Consulta) or the next rows of one still being fetched (a Cursor). Emptied
// and filled again, a batch keeps its memory.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "db/blocos.h"
#include "db/campo.h"

namespace revorar {

class Lote {
public:
    size_t Linhas() const { return linhas_; }
    bool Vazio() const { return linhas_ == 0; }
    size_t NumCampos() const { return campos_.size(); }
    const InfoCampo& Info(size_t indice) const { return campos_.at(indice); }
    const std::vector<InfoCampo>& Campos() const { return campos_; }

    // An empty batch reads as one row of NULLs, as the ERP's data sets do at EOF.
    Campo Valor(size_t linha, size_t indice) const;
    // By name, case-insensitive, as the ERP's code reads fields. Throws Erro
    // naming the field when the result has none of that name.
    Campo Valor(size_t linha, std::string_view nome) const;
    int IndiceDe(std::string_view nome) const { return IndiceDoCampo(campos_, nome); }

    // What Campo reads: the text whose Trecho is at `trecho`, a blob's text.
    std::string_view TextoGuardado(const uint8_t* trecho) const;
    const std::string& BlobGuardado(size_t indice) const { return blobs_.at(indice); }

private:
    friend class Cursor;

    // How a fetched row is stored: field after field, at InfoCampo::deslocamento,
    //   - numbers, dates, times and booleans: their bytes as Firebird gives them;
    //   - CHAR and VARCHAR: a Trecho, where the text's bytes lie in textos_
    //     (only the bytes it holds; a CHAR already cut to its declared length);
    //   - blobs: the index (uint64_t) of the contents in blobs_;
    // then one NULL flag byte per field, at InfoCampo::deslocamentoNulo.
    // Rows and texts grow in blocks of kBloco bytes that never move.
    struct Trecho {
        uint64_t posicao;
        uint32_t bytes;
    };
    static constexpr size_t kBloco = 64 * 1024;  // more than any CHAR/VARCHAR value

    // Empties the batch for rows of the statement `serie` (fields and row width).
    void Preparar(const std::vector<InfoCampo>& campos, unsigned largura, uint64_t serie);
    void GuardarTexto(uint8_t* destino, std::string_view texto);
    size_t GuardarBlob(std::string conteudo);
    void AcrescentarLinha(const uint8_t* linha);
    // Memory the rows, texts and blobs take.
    size_t Bytes() const { return dados_.Ocupados() + textos_.Ocupados() + bytesBlobs_; }

    std::vector<InfoCampo> campos_;
    uint64_t serie_ = 0;    // the statement the layout is of; 0: none yet
    unsigned largura_ = 0;  // bytes of one stored row
    Blocos dados_{kBloco};  // the rows; a block holds a whole number of them
    Blocos textos_{kBloco};
    size_t linhas_ = 0;
    std::vector<std::string> blobs_;
    size_t bytesBlobs_ = 0;
};

}  // namespace revorar
