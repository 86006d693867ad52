// Column auto-fit: each column with content as wide as its widest displayed
// text. Numbers are measured as their format shows them; since under one
// explicit format a bigger magnitude never displays narrower, only the
// extremes of each column and style are formatted, not every cell. Dates
// whose width changes with the date (names, one-letter fields) are the
// exception: each distinct one is measured.
#include "sheet/xls/ajuste_colunas.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>

#include "sheet/xls/exibicao.h"
#include "sheet/xls/larguras.h"

namespace revorar::xls {
namespace {

double LarguraUtf8(std::string_view s, bool negrito) {
    double w = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            w += LarguraCaractere(c, negrito);
            continue;
        }
        // The few non-ASCII characters a format shows: decode them.
        uint32_t cp = 0;
        int n = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : 1;
        cp = c & (0x3F >> n);
        for (; n > 0 && i + 1 < s.size(); --n) cp = (cp << 6) | (static_cast<unsigned char>(s[++i]) & 0x3F);
        w += LarguraCaractere(static_cast<uint16_t>(cp > 0xFFFF ? 0x4E00 : cp), negrito);
    }
    return w;
}

}  // namespace

// The extremes of the numbers of one style in one column.
struct MedidorColunas::Extremos {
    double maiorPositivo = -1, menorPositivo = -1;  // -1: none
    double maiorNegativo = -1, menorNegativo = -1;  // magnitudes
    bool zero = false;
    int variavel = -1;                 // LarguraVariaComAData of the format; -1 not yet known
    std::unordered_set<double> datas;  // every value, where the format needs it
    void Somar(double v) {
        if (v > 0) {
            if (maiorPositivo < 0 || v > maiorPositivo) maiorPositivo = v;
            if (menorPositivo < 0 || v < menorPositivo) menorPositivo = v;
        } else if (v < 0) {
            const double m = -v;
            if (maiorNegativo < 0 || m > maiorNegativo) maiorNegativo = m;
            if (menorNegativo < 0 || m < menorNegativo) menorNegativo = m;
        } else {
            zero = true;
        }
    }
};

double LarguraTexto(std::string_view bytes, bool largo, bool negrito) {
    double w = 0;
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
    if (largo)
        for (size_t i = 0; i + 1 < bytes.size(); i += 2)
            w += LarguraCaractere(static_cast<uint16_t>(p[i] | (p[i + 1] << 8)), negrito);
    else
        for (size_t i = 0; i < bytes.size(); ++i) w += LarguraCaractere(p[i], negrito);
    return w;
}

void MedidorColunas::MedirTexto(uint8_t coluna, double largura) {
    maior_[coluna] = std::max(maior_[coluna], largura);
    usada_[coluna] = true;
}

MedidorColunas::MedidorColunas(const Formatos& formatos) : formatos_(formatos) {}
MedidorColunas::~MedidorColunas() = default;

void MedidorColunas::MedirNumero(const Celula& cel, double v) {
    const Estilo& e = formatos_.EstiloDe(cel.xf);
    usada_[cel.coluna] = true;
    if (e.formato == kFormatoGeral && v == std::floor(v) && std::fabs(v) < 1e11) {
        // Whole numbers in General: the digits and the sign.
        double digitos = 1;
        for (double m = std::fabs(v); m >= 10; m /= 10) ++digitos;
        const double w = digitos * LarguraCaractere('0', e.fonte == kFonteNegrito) +
                         (v < 0 ? LarguraCaractere('-', e.fonte == kFonteNegrito) : 0);
        maior_[cel.coluna] = std::max(maior_[cel.coluna], w);
        return;
    }
    if (e.formato == kFormatoGeral) {  // General shows as many digits as fit: no order
        const double w = LarguraUtf8(TextoExibido(v, ""), e.fonte == kFonteNegrito);
        maior_[cel.coluna] = std::max(maior_[cel.coluna], w);
        return;
    }
    std::unique_ptr<Extremos>& ext = numeros_[{cel.coluna, cel.xf}];
    if (!ext) {
        ext = std::make_unique<Extremos>();
        ext->variavel = LarguraVariaComAData(formatos_.Texto(e.formato));
    }
    ext->Somar(v);
    if (ext->variavel) ext->datas.insert(v);
}

void MedidorColunas::Medir(const Celula& cel, double resultadoFormula) {
    switch (cel.tipo) {
        case TipoCelula::Texto: break;  // measured by the writer, through MedirTexto
        case TipoCelula::Rk:
        case TipoCelula::Numero: MedirNumero(cel, NumeroDe(cel)); break;
        case TipoCelula::Formula: MedirNumero(cel, resultadoFormula); break;
        case TipoCelula::Vazia: break;
    }
}

std::array<uint16_t, 256> MedidorColunas::Larguras() const {
    std::array<double, 256> maior = maior_;
    for (const auto& [chave, ext] : numeros_) {
        const Estilo& e = formatos_.EstiloDe(chave.second);
        const std::string& formato = formatos_.Texto(e.formato);
        const bool negrito = e.fonte == kFonteNegrito;
        double& m = maior[chave.first];
        auto medir = [&](double v) { m = std::max(m, LarguraUtf8(TextoExibido(v, formato), negrito)); };
        if (ext->maiorPositivo >= 0) {
            medir(ext->maiorPositivo);
            medir(ext->menorPositivo);
        }
        if (ext->maiorNegativo >= 0) {
            medir(-ext->maiorNegativo);
            medir(-ext->menorNegativo);
        }
        if (ext->zero) medir(0);
        for (double v : ext->datas) medir(v);
    }
    std::array<uint16_t, 256> larguras{};
    for (size_t col = 0; col < usada_.size(); ++col)
        if (usada_[col]) larguras[col] = LarguraColuna(maior[col]);
    return larguras;
}

}  // namespace revorar::xls
