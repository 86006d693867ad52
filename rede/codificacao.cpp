/*
 * Puts text and bytes into the forms a mail message can carry, in its headers, its body and its
 * attachments. Header words and extended parameters pass through ComoUtf8 first, because both
 * label their content as UTF-8 and are cut only between characters. Base64Corrido produces
 * unbroken base64, which header words take as it is and Base64 cuts into lines.
 */
#include "rede/codificacao.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "platform/data_local.h"
#include "platform/texto.h"

namespace revorar {
namespace {

constexpr const char* kBase64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr const char* kHex = "0123456789ABCDEF";

std::string Base64Corrido(std::string_view dados) {
    std::string b;
    b.reserve(TamanhoBase64(dados.size()));
    for (size_t k = 0; k < dados.size(); k += 3) {
        // Three bytes fill 24 bits, read back as four groups of 6. Missing bytes count as zero and
        // their places become "=": the single byte "M" gives "TQ==". The unsigned casts keep a
        // byte from 0x80 up from spreading its sign over the other bits.
        uint32_t v = static_cast<uint32_t>(static_cast<unsigned char>(dados[k])) << 16;
        if (k + 1 < dados.size()) v |= static_cast<uint32_t>(static_cast<unsigned char>(dados[k + 1])) << 8;
        if (k + 2 < dados.size()) v |= static_cast<uint32_t>(static_cast<unsigned char>(dados[k + 2]));
        b += kBase64[(v >> 18) & 63];
        b += kBase64[(v >> 12) & 63];
        b += k + 1 < dados.size() ? kBase64[(v >> 6) & 63] : '=';
        b += k + 2 < dados.size() ? kBase64[v & 63] : '=';
    }
    return b;
}

bool EhContinuacao(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// RFC 2231's attribute-char: what a parameter's extended value keeps as it is.
bool CaractereDeAtributo(unsigned char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
    return std::string_view("!#$&+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos;
}

}  // namespace

std::string CabecalhoCodificado(const std::string& original) {
    const std::string texto = ComoUtf8(original);
    bool ascii = true;
    for (const char c : texto)
        if (static_cast<unsigned char>(c) >= 0x80) ascii = false;
    // Plain ASCII goes back unencoded and unfolded, whatever its length.
    if (ascii) return texto;
    std::string r;
    // Encoded words of at most 45 bytes each, never splitting a character
    // (one is at most 4 bytes, so each word moves on).
    size_t i = 0;
    while (i < texto.size()) {
        // 45 bytes make 60 base64 characters without padding; with the 12 characters around them a
        // word has 72, within the 75 that RFC 2047 allows.
        size_t fim = std::min(texto.size(), i + 45);
        while (fim < texto.size() && fim > i + 1 && EhContinuacao(texto[fim])) --fim;
        // Readers drop the fold between two encoded words, so it adds no space to the text.
        if (!r.empty()) r += "\r\n ";
        r += "=?UTF-8?B?" + Base64Corrido(std::string_view(texto).substr(i, fim - i)) + "?=";
        i = fim;
    }
    return r;
}

std::string QuotedPrintable(const std::string& texto) {
    std::string r, linha;
    auto quebrar = [&](bool suave) {
        r += linha + (suave ? "=\r\n" : "\r\n");
        linha.clear();
    };
    for (const char c : texto) {
        const auto ch = static_cast<unsigned char>(c);
        if (ch == '\n') {
            // A blank at the end of a line would be lost on the way.
            if (!linha.empty() && (linha.back() == ' ' || linha.back() == '\t')) {
                const auto ultimo = static_cast<unsigned char>(linha.back());
                linha.pop_back();
                linha += std::string("=") + kHex[ultimo >> 4] + kHex[ultimo & 15];
            }
            quebrar(false);
            continue;
        }
        // Line ends are written from the LF alone, so CRLF and LF in the input both come out as
        // CRLF.
        if (ch == '\r') continue;
        std::string codigo;
        if ((ch >= 33 && ch <= 126 && ch != '=') || ch == ' ' || ch == '\t')
            codigo = std::string(1, static_cast<char>(ch));
        else codigo = std::string("=") + kHex[ch >> 4] + kHex[ch & 15];
        // A line starting with a dot is doubled by SMTP; encoded, nothing needs it.
        if (linha.empty() && ch == '.') codigo = "=2E";
        // 75 leaves room for the "=" of the soft break, 76 in all. The code is added whole, so an
        // escape such as =C3 is never split between lines.
        if (linha.size() + codigo.size() > 75) quebrar(true);
        linha += codigo;
    }
    // Text that ends in a line feed has nothing left here and gets no extra empty line.
    if (!linha.empty()) quebrar(false);
    return r;
}

size_t TamanhoBase64(size_t bytes) {
    // Every started group of 3 bytes takes 4 characters, and every started line of 76 adds CRLF:
    // 100 bytes make 136 characters in 2 lines, 140 in all. Zero bytes give 0.
    const size_t caracteres = (bytes + 2) / 3 * 4;
    return caracteres + (caracteres + 75) / 76 * 2;
}

std::string Base64(std::string_view dados) {
    const std::string corrido = Base64Corrido(dados);
    std::string r;
    r.reserve(TamanhoBase64(dados.size()));
    for (size_t i = 0; i < corrido.size(); i += 76) r.append(corrido, i, 76).append("\r\n");
    return r;
}

std::string ParametroEstendido(const std::string& nome, const std::string& valor) {
    const std::string texto = ComoUtf8(valor);
    // Only the first section carries the charset prefix; fechar empties secao, so later ones hold
    // text alone.
    std::string r, secao = "UTF-8''";
    int numero = 0;
    auto fechar = [&] {
        if (!r.empty()) r += ";\r\n ";
        r += nome + "*" + std::to_string(numero++) + "*=" + secao;
        secao.clear();
    };
    for (size_t i = 0; i < texto.size();) {
        // One character at a time, so no section ends inside one.
        size_t fim = i + 1;
        while (fim < texto.size() && EhContinuacao(texto[fim])) ++fim;
        std::string codigo;
        for (size_t k = i; k < fim; ++k) {
            const auto c = static_cast<unsigned char>(texto[k]);
            if (CaractereDeAtributo(c)) codigo += static_cast<char>(c);
            else codigo += std::string("%") + kHex[c >> 4] + kHex[c & 15];
        }
        // Closes the section before it passes 60 characters, not counting the name and number in
        // front. One character takes at most 12, as four %XX codes.
        if (secao.size() + codigo.size() > 60) fechar();
        secao += codigo;
        i = fim;
    }
    // An empty value skips the loop and still yields one section, the name followed by
    // *0*=UTF-8''.
    if (!secao.empty() || r.empty()) fechar();
    return r;
}

std::string ComAspas(std::string_view valor) {
    std::string r = "\"";
    for (const char c : valor) {
        // Backslash is escaped as well as the quote, or one at the end of the value would escape
        // the closing quote.
        if (c == '"' || c == '\\') r += '\\';
        r += c;
    }
    return r + "\"";
}

std::string DataRfc5322(DataHora agora) {
    // English names are fixed here because the mail format requires them whatever the locale.
    // Index 0 is Sunday, so day zero has to come out as 6.
    static const char* const kDias[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const kMeses[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const long zona = MinutosAFrenteDeUtc(agora);
    // 30 Dec 1899, day zero, was a Saturday.
    const auto semana = static_cast<size_t>(((agora.Dias() % 7) + 7 + 6) % 7);
    char buf[64];
    // The sign is written apart from the digits, so both halves come from the absolute value: -210
    // minutes gives -0330, and 0 gives +0000.
    std::snprintf(buf, sizeof buf, "%s, %02d %s %04d %02d:%02d:%02d %c%02ld%02ld", kDias[semana], agora.Dia(),
                  kMeses[agora.Mes() - 1], agora.Ano(), agora.Hora(), agora.Minuto(), agora.Segundo(),
                  zona < 0 ? '-' : '+', std::labs(zona) / 60, std::labs(zona) % 60);
    return buf;
}

}  // namespace revorar
