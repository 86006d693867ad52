#pragma once
// The compound file (OLE2 structured storage, version 3, 512-byte sectors)
// around the one "Workbook" stream. The stream is written straight to the
// file from sector 0 on; when it ends, the sector allocation table (FAT),
// the extra DIFAT sectors that list FAT sectors past the 109 the header
// holds (streams over about 7 MB), the directory and the header follow. A
// stream under 4,096 bytes goes to the mini stream, as the format requires.
#include <cstdint>

#include "sheet/xls/arquivo_saida.h"
#include "sheet/xls/destino.h"

namespace revorar::xls {

class ArquivoComposto : public Destino {
public:
    explicit ArquivoComposto(ArquivoSaida& arquivo);

    void Escrever(const uint8_t* dados, size_t n) override;
    uint64_t Posicao() const override { return tamanho_; }
    void Corrigir(uint64_t posicao, const uint8_t* dados, size_t n) override;

    // Allocation tables, directory and header, after the last stream byte.
    void Concluir();

private:
    ArquivoSaida& arquivo_;
    uint64_t tamanho_ = 0;
};

}  // namespace revorar::xls
