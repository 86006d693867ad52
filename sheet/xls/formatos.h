#pragma once
// Number formats and the cell styles (XF records) that combine a format
// with the plain or the bold font.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "sheet/xls/bytes.h"

namespace revorar::xls {

// The Brazilian notation of the callers (',' decimal, '.' grouping) to the
// file's (',' grouping, '.' decimal): the two swap outside quoted texts,
// escaped characters (\x, _x, *x) and [brackets]. "#.##0,00" -> "#,##0.00".
std::string ParaNotacaoDoArquivo(std::string_view formatoBrasileiro);

// Display formats of dates and currency values written to cells that have
// no format of their own.
inline constexpr std::string_view kFormatoData = "dd/mm/yyyy";
inline constexpr std::string_view kFormatoDataHora = "dd/mm/yyyy hh:mm:ss";
inline constexpr std::string_view kFormatoMoeda = "\"R$ \"#,##0.00";

constexpr uint16_t kFormatoGeral = 0;
constexpr uint16_t kXfPadrao = 15;  // the default cell XF: General, plain font
constexpr uint16_t kFonteNegrito = 1;

struct Estilo {
    uint16_t fonte;    // 0 plain, 1 bold
    uint16_t formato;  // 0 General, else a FORMAT index
};

class Formatos {
public:
    Formatos();

    // The format index of a format text in the caller's notation (cached:
    // the same few texts come again for every row). "" and "General" are
    // General. Throws Erro past the limits of the format.
    uint16_t IndiceBrasileiro(std::string_view formato);
    // The same for a text already in the file's notation.
    uint16_t Indice(std::string_view formatoArquivo);
    // The format text in the file's notation ("General" for 0).
    const std::string& Texto(uint16_t indice) const;

    // The XF of a style, created when new.
    uint16_t Xf(Estilo e);
    const Estilo& EstiloDe(uint16_t xf) const { return estilos_[xf]; }
    uint16_t ComFormato(uint16_t xf, uint16_t formato) { return Xf({estilos_[xf].fonte, formato}); }
    uint16_t ComNegrito(uint16_t xf) { return Xf({kFonteNegrito, estilos_[xf].formato}); }

    // FONT, FORMAT, XF and STYLE records of the workbook globals.
    void EscreverRegistros(Bytes& b) const;

private:
    struct HashTexto {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::vector<std::string> textos_;  // index - 164 -> text in the file's notation
    std::unordered_map<std::string, uint16_t, HashTexto, std::equal_to<>> porTexto_;
    std::unordered_map<std::string, uint16_t, HashTexto, std::equal_to<>> porBrasileiro_;
    std::vector<Estilo> estilos_;  // XF index -> style (0..15 are the fixed ones)
    std::unordered_map<uint32_t, uint16_t> porEstilo_;
};

}  // namespace revorar::xls
