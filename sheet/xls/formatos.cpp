/*
 * Hands out the numeric indexes by which records refer to number formats and cell styles, storing
 * each distinct one once. A caller's format text is converted to file notation, given an index,
 * then paired with a font to obtain an XF. The vectors define the numbering and the maps only find
 * entries again, so entries are appended and never reordered. EscreverRegistros writes both tables
 * by position, so an index created after it has run has no record in that stream.
 */
#include "sheet/xls/formatos.h"

#include "platform/erro.h"
#include "platform/texto.h"
#include "sheet/xls/registros.h"
#include "sheet/xls/texto_biff.h"

namespace revorar::xls {
namespace {

constexpr uint16_t kPrimeiroFormato = 164;  // below are the built-in formats
constexpr size_t kMaxEstilos = 4050;        // XF records in a BIFF8 workbook
constexpr size_t kMaxCaracteresFormato = 255;
const std::string kGeral = "General";

}  // namespace

// An unclosed quote or bracket copies the rest of the text unchanged, and a lone escape character
// at the end is kept.
std::string ParaNotacaoDoArquivo(std::string_view f) {
    std::string r;
    r.reserve(f.size());
    for (size_t i = 0; i < f.size(); ++i) {
        const char c = f[i];
        if (c == '"') {  // quoted text, copied to its closing quote
            const size_t fim = f.find('"', i + 1);
            const size_t ate = fim == std::string_view::npos ? f.size() : fim + 1;
            r.append(f.substr(i, ate - i));
            // Stops one short because the loop's ++i then steps past the closing quote.
            i = ate - 1;
        } else if (c == '[') {
            const size_t fim = f.find(']', i + 1);
            const size_t ate = fim == std::string_view::npos ? f.size() : fim + 1;
            r.append(f.substr(i, ate - i));
            i = ate - 1;
        } else if ((c == '\\' || c == '_' || c == '*') && i + 1 < f.size()) {
            r.push_back(c);
            r.push_back(f[++i]);  // the escaped character stays as it is
        } else if (c == ',') {
            r.push_back('.');
        } else if (c == '.') {
            r.push_back(',');
        } else {
            r.push_back(c);
        }
    }
    return r;
}

Formatos::Formatos() {
    // Style XFs 0-14 and the default cell XF 15 come first in every workbook.
    estilos_.assign(16, Estilo{0, 0});
    // Key 0 is plain font with General, so that style resolves to XF 15 and the first new style
    // becomes XF 16.
    porEstilo_[0] = kXfPadrao;
}

// Keyed by the untranslated text, so a repeat skips the conversion; nothing is cached if Indice
// throws.
uint16_t Formatos::IndiceBrasileiro(std::string_view formato) {
    if (auto it = porBrasileiro_.find(formato); it != porBrasileiro_.end()) return it->second;
    const uint16_t i = Indice(ParaNotacaoDoArquivo(formato));
    porBrasileiro_.emplace(std::string(formato), i);
    return i;
}

uint16_t Formatos::Indice(std::string_view f) {
    if (f.empty() || IguaisSemCaixa(f, "General") || IguaisSemCaixa(f, "Geral")) return kFormatoGeral;
    if (auto it = porTexto_.find(f); it != porTexto_.end()) return it->second;
    std::string bytes;
    // The limit counts encoded units, not the bytes of `f`; the encoded text itself is discarded.
    if (CodificarTexto(f, bytes).unidades > kMaxCaracteresFormato)
        throw Erro("Formato de número com mais de 255 caracteres: \"" + std::string(f) + "\".");
    if (textos_.size() >= kMaxEstilos) throw Erro("A pasta de trabalho tem formatos de número demais.");
    const uint16_t i = static_cast<uint16_t>(kPrimeiroFormato + textos_.size());
    textos_.emplace_back(f);
    porTexto_.emplace(std::string(f), i);
    return i;
}

// Any index below 164 gives "General"; others must come from Indice. The reference may dangle once
// Indice adds another text.
const std::string& Formatos::Texto(uint16_t indice) const {
    if (indice < kPrimeiroFormato) return kGeral;
    return textos_[indice - kPrimeiroFormato];
}

uint16_t Formatos::Xf(Estilo e) {
    // Font in the high half, format in the low: font 1 with format 164 gives 0x000100A4.
    const uint32_t chave = (static_cast<uint32_t>(e.fonte) << 16) | e.formato;
    if (auto it = porEstilo_.find(chave); it != porEstilo_.end()) return it->second;
    if (estilos_.size() >= kMaxEstilos)
        throw Erro("A pasta de trabalho tem combinações de formato demais (limite de 4.050).");
    const uint16_t xf = static_cast<uint16_t>(estilos_.size());
    estilos_.push_back(e);
    porEstilo_.emplace(chave, xf);
    return xf;
}

void Formatos::EscreverRegistros(Bytes& b) const {
    // Call order sets the font index: plain is 0 and the second, bold, matches kFonteNegrito.
    Fonte(b, false, false);
    Fonte(b, true, false);
    Fonte(b, false, true);
    Fonte(b, true, true);
    for (size_t i = 0; i < textos_.size(); ++i) Formato(b, static_cast<uint16_t>(kPrimeiroFormato + i), textos_[i]);
    for (int i = 0; i < 15; ++i) XfEstilo(b);
    // Starts at 15 because the loop above wrote XFs 0-14, keeping record order equal to the index
    // in estilos_.
    for (size_t i = 15; i < estilos_.size(); ++i) XfCelula(b, estilos_[i].fonte, estilos_[i].formato);
    // The "Normal" built-in style, on style XF 0.
    const uint8_t normal[4] = {0x00, 0x80, 0x00, 0xFF};
    Registro(b, rec::kStyle, normal, sizeof normal);
}

}  // namespace revorar::xls
