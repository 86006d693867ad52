#include "sheet/xls/arquivo_composto.h"

#include <vector>

#include "platform/erro.h"
#include "sheet/xls/bytes.h"

namespace revorar::xls {
namespace {

constexpr uint32_t kSetor = 512, kMiniSetor = 64, kCorteMini = 4096;
constexpr uint32_t kPorSetorFat = kSetor / 4;  // 128 entries
constexpr uint32_t kDifatNoCabecalho = 109;
constexpr uint32_t kPorSetorDifat = kPorSetorFat - 1;  // the last entry chains
constexpr uint32_t kLivre = 0xFFFFFFFF, kFimDaCadeia = 0xFFFFFFFE, kSetorFat = 0xFFFFFFFD, kSetorDifat = 0xFFFFFFFC,
                   kSemIrmao = 0xFFFFFFFF;  // NOSTREAM

uint32_t Setores(uint64_t bytes, uint32_t tamanho) { return static_cast<uint32_t>((bytes + tamanho - 1) / tamanho); }

void EntradaDiretorio(Bytes& b, std::u16string_view nome, uint8_t tipo, uint32_t filho, uint32_t inicio,
                      uint32_t tamanho) {
    uint8_t* p = b.Abrir(128);
    std::memset(p, 0, 128);
    if (tipo != 0) {
        for (size_t i = 0; i < nome.size(); ++i) Poe16(p + 2 * i, nome[i]);
        Poe16(p + 64, static_cast<uint16_t>(2 * (nome.size() + 1)));  // with the final null
        p[66] = tipo;
        p[67] = 1;  // black: a one-node tree is valid
    }
    Poe32(p + 68, kSemIrmao);
    Poe32(p + 72, kSemIrmao);
    Poe32(p + 76, tipo != 0 ? filho : kSemIrmao);
    if (tipo != 0) {
        Poe32(p + 116, inicio);
        Poe32(p + 120, tamanho);
    }
}

}  // namespace

ArquivoComposto::ArquivoComposto(ArquivoSaida& arquivo) : arquivo_(arquivo) {
    const uint8_t zeros[kSetor] = {};
    arquivo_.Escrever(zeros, kSetor);  // the header comes last, once the layout is known
}

void ArquivoComposto::Escrever(const uint8_t* dados, size_t n) {
    arquivo_.Escrever(dados, n);
    tamanho_ += n;
}

void ArquivoComposto::Corrigir(uint64_t posicao, const uint8_t* dados, size_t n) {
    arquivo_.EscreverEm(kSetor + posicao, dados, n);
}

void ArquivoComposto::Concluir() {
    if (tamanho_ > 0xFFFFFFFFull - kSetor)
        throw Erro("A pasta de trabalho passou do tamanho que o formato Excel 97-2003 comporta.");
    const bool mini = tamanho_ < kCorteMini;
    // Sector 0 on holds the stream itself, or the mini stream that holds it.
    const uint64_t bytesDados = mini ? uint64_t{Setores(tamanho_, kMiniSetor)} * kMiniSetor : tamanho_;
    const uint32_t setoresDados = Setores(bytesDados, kSetor);
    const uint32_t setoresMiniFat = mini ? 1 : 0;  // 128 mini sectors cover 8 KB: enough
    const uint32_t setoresDiretorio = 1;           // root, Workbook and two free entries
    uint32_t fat = 0, difat = 0;
    for (;;) {  // the tables count themselves: iterate to a fixed point
        const uint32_t total = setoresDados + setoresMiniFat + setoresDiretorio + fat + difat;
        const uint32_t novaFat = Setores(total, kPorSetorFat);
        const uint32_t novaDifat =
            novaFat <= kDifatNoCabecalho ? 0 : Setores(novaFat - kDifatNoCabecalho, kPorSetorDifat);
        if (novaFat == fat && novaDifat == difat) break;
        fat = novaFat;
        difat = novaDifat;
    }
    const uint32_t inicioMiniFat = setoresDados;
    const uint32_t inicioDiretorio = inicioMiniFat + setoresMiniFat;
    const uint32_t inicioFat = inicioDiretorio + setoresDiretorio;
    const uint32_t inicioDifat = inicioFat + fat;

    // Padding to the end of the last data sector.
    const uint64_t preenchimento = uint64_t{setoresDados} * kSetor - tamanho_;
    if (preenchimento) {
        const std::vector<uint8_t> zeros(preenchimento, 0);
        arquivo_.Escrever(zeros.data(), zeros.size());
    }

    Bytes b;
    if (mini) {
        uint8_t* p = b.Abrir(kSetor);
        const uint32_t n = Setores(tamanho_, kMiniSetor);
        for (uint32_t i = 0; i < kPorSetorFat; ++i)
            Poe32(p + 4 * i, i + 1 < n ? i + 1 : i + 1 == n ? kFimDaCadeia : kLivre);
    }
    EntradaDiretorio(b, u"Root Entry", 5, 1, mini ? 0 : kFimDaCadeia, mini ? static_cast<uint32_t>(bytesDados) : 0);
    // A stream has no children: its child is NOSTREAM, not entry 0.
    EntradaDiretorio(b, u"Workbook", 2, kSemIrmao, 0, static_cast<uint32_t>(tamanho_));
    EntradaDiretorio(b, u"", 0, 0, 0, 0);
    EntradaDiretorio(b, u"", 0, 0, 0, 0);
    arquivo_.Escrever(b.Dados(), b.Tamanho());

    // FAT, one sector at a time.
    uint8_t setor[kSetor];
    uint32_t entrada = 0;
    auto valor = [&](uint32_t s) -> uint32_t {
        if (s < setoresDados) return s + 1 < setoresDados ? s + 1 : kFimDaCadeia;
        if (s < inicioFat) return kFimDaCadeia;  // mini FAT and directory: one sector each
        if (s < inicioDifat) return kSetorFat;
        if (s < inicioDifat + difat) return kSetorDifat;
        return kLivre;
    };
    for (uint32_t f = 0; f < fat; ++f) {
        for (uint32_t i = 0; i < kPorSetorFat; ++i) Poe32(setor + 4 * i, valor(entrada++));
        arquivo_.Escrever(setor, kSetor);
    }
    // DIFAT sectors: the FAT sectors past the first 109, chained.
    for (uint32_t d = 0; d < difat; ++d) {
        for (uint32_t i = 0; i < kPorSetorDifat; ++i) {
            const uint32_t k = kDifatNoCabecalho + d * kPorSetorDifat + i;
            Poe32(setor + 4 * i, k < fat ? inicioFat + k : kLivre);
        }
        Poe32(setor + 4 * kPorSetorDifat, d + 1 < difat ? inicioDifat + d + 1 : kFimDaCadeia);
        arquivo_.Escrever(setor, kSetor);
    }

    uint8_t h[kSetor] = {};
    static constexpr uint8_t kAssinatura[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    std::memcpy(h, kAssinatura, 8);
    Poe16(h + 24, 0x003E);  // minor version
    Poe16(h + 26, 0x0003);  // major version 3: 512-byte sectors
    Poe16(h + 28, 0xFFFE);  // little-endian
    Poe16(h + 30, 9);       // 2^9 bytes per sector
    Poe16(h + 32, 6);       // 2^6 bytes per mini sector
    Poe32(h + 44, fat);
    Poe32(h + 48, inicioDiretorio);
    Poe32(h + 56, kCorteMini);
    Poe32(h + 60, mini ? inicioMiniFat : kFimDaCadeia);
    Poe32(h + 64, setoresMiniFat);
    Poe32(h + 68, difat ? inicioDifat : kFimDaCadeia);
    Poe32(h + 72, difat);
    for (uint32_t i = 0; i < kDifatNoCabecalho; ++i) Poe32(h + 76 + 4 * i, i < fat ? inicioFat + i : kLivre);
    arquivo_.EscreverEm(0, h, kSetor);
}

}  // namespace revorar::xls
