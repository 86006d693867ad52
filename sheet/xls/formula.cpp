/*
 * Reads a one-area SUM formula in R1C1 notation and encodes it as BIFF formula tokens. Leitor
 * moves a single cursor through the text and resolves each coordinate against the cell that holds
 * the formula, giving zero-based positions plus flags for the relative ones. TokensSoma then packs
 * that result without seeing the text again. Input that doesn't fit ends in an Erro, so no partial
 * area is returned.
 */
#include "sheet/xls/formula.h"

#include <cctype>
#include <string>
#include <utility>

#include "platform/erro.h"
#include "sheet/xls/bytes.h"

namespace revorar::xls {
namespace {

constexpr uint32_t kLinhas = 65536, kColunas = 256;

class Leitor {
public:
    Leitor(std::string_view f, uint32_t linha, uint32_t coluna) : f_(f), linha_(linha), coluna_(coluna) {}

    // With the formula in zero-based row 10, column 2, =SUM(R[-3]C:R[-1]C) gives rows 7 to 9 of
    // column 2, all relative.
    AreaSoma Ler() {
        Esperar('=');
        Brancos();
        if (!Palavra("SUM")) Recusar();
        Esperar('(');
        AreaSoma a{};
        a.inicio = Ref();
        Brancos();
        a.unica = !Aceitar(':');
        a.fim = a.unica ? a.inicio : Ref();
        Esperar(')');
        Brancos();
        if (i_ != f_.size()) Recusar();
        // Corners in order, as a spreadsheet application stores them.
        if (a.inicio.linha > a.fim.linha) {
            // Each flag moves with its coordinate. Rows and columns are ordered separately, so
            // R5C1:R2C3 becomes R2C1:R5C3.
            std::swap(a.inicio.linha, a.fim.linha);
            std::swap(a.inicio.linhaRelativa, a.fim.linhaRelativa);
        }
        if (a.inicio.coluna > a.fim.coluna) {
            std::swap(a.inicio.coluna, a.fim.coluna);
            std::swap(a.inicio.colunaRelativa, a.fim.colunaRelativa);
        }
        return a;
    }

private:
    [[noreturn]] void Recusar() const {
        throw Erro("Fórmula não suportada: \"" + std::string(f_) +
                   "\". Só a soma de uma área em notação R1C1, como =SUM(R[-3]C:R[-1]C).");
    }
    [[noreturn]] void Fora() const {
        throw Erro("A fórmula \"" + std::string(f_) + "\" da célula (" + std::to_string(linha_ + 1) + ", " +
                   std::to_string(coluna_ + 1) + ") aponta para fora da planilha.");
    }
    void Brancos() {
        while (i_ < f_.size() && f_[i_] == ' ') ++i_;
    }
    // Letters in `c` must be upper case, since only the input is folded. Blanks stay consumed even
    // when the character doesn't match.
    bool Aceitar(char c) {
        Brancos();
        if (i_ < f_.size() && std::toupper(static_cast<unsigned char>(f_[i_])) == c) {
            ++i_;
            return true;
        }
        return false;
    }
    void Esperar(char c) {
        if (!Aceitar(c)) Recusar();
    }
    // Skips no blanks itself and leaves the cursor in place on a mismatch; `p` must be upper case.
    bool Palavra(std::string_view p) {
        for (size_t k = 0; k < p.size(); ++k)
            if (i_ + k >= f_.size() || std::toupper(static_cast<unsigned char>(f_[i_ + k])) != p[k]) return false;
        i_ += p.size();
        return true;
    }
    bool Digito() const { return i_ < f_.size() && f_[i_] >= '0' && f_[i_] <= '9'; }
    int64_t Numero() {
        if (!Digito()) Recusar();
        int64_t n = 0;
        while (Digito()) {
            n = n * 10 + (f_[i_++] - '0');
            // Checked at every digit, so a long run of digits can't overflow `n`.
            if (n > 1000000) Fora();
        }
        return n;
    }
    // One coordinate after its letter: "" (this one), "n" or "[n]".
    uint32_t Coordenada(uint32_t atual, uint32_t limite, bool& relativa) {
        int64_t v;
        if (i_ < f_.size() && f_[i_] == '[') {
            ++i_;
            bool negativo = false;
            if (i_ < f_.size() && (f_[i_] == '-' || f_[i_] == '+')) negativo = f_[i_++] == '-';
            const int64_t n = Numero();
            if (i_ >= f_.size() || f_[i_] != ']') Recusar();
            ++i_;
            relativa = true;
            v = static_cast<int64_t>(atual) + (negativo ? -n : n);
        } else if (Digito()) {
            relativa = false;
            v = Numero() - 1;
        } else {
            relativa = true;
            v = atual;
        }
        // Offsets don't wrap round the sheet edges; an absolute 0 becomes -1 and is refused here
        // too.
        if (v < 0 || v >= static_cast<int64_t>(limite)) Fora();
        return static_cast<uint32_t>(v);
    }
    Referencia Ref() {
        Referencia r{};
        Esperar('R');
        r.linha = Coordenada(linha_, kLinhas, r.linhaRelativa);
        // Tested without Aceitar so that no blank may separate the row from the column: "R1 C1" is
        // refused.
        if (!(i_ < f_.size() && std::toupper(static_cast<unsigned char>(f_[i_])) == 'C')) Recusar();
        ++i_;
        r.coluna = Coordenada(coluna_, kColunas, r.colunaRelativa);
        return r;
    }

    std::string_view f_;
    uint32_t linha_, coluna_;
    size_t i_ = 0;
};

// Rows need all 16 bits of their own field, so both relative flags sit above the column's low
// byte: column 2 with both relative gives 0xC002.
uint16_t ColunaComBits(const Referencia& r) {
    return static_cast<uint16_t>(r.coluna | (r.colunaRelativa ? 0x4000 : 0) | (r.linhaRelativa ? 0x8000 : 0));
}

}  // namespace

AreaSoma LerFormulaSoma(std::string_view formula, uint32_t linha, uint32_t coluna) {
    return Leitor(formula, linha, coluna).Ler();
}

// Tokens are postfix: the operand comes first, then the function that consumes it. Relative
// references also store the resolved position, with only the flags marking them. A single cell
// takes 9 bytes and an area 13.
std::vector<uint8_t> TokensSoma(const AreaSoma& a) {
    Bytes b;
    if (a.unica) {
        b.U8(0x24);  // ptgRef, reference class
        b.U16(static_cast<uint16_t>(a.inicio.linha));
        b.U16(ColunaComBits(a.inicio));
    } else {
        b.U8(0x25);  // ptgArea, reference class
        // An area stores both rows before both columns, not corner by corner.
        b.U16(static_cast<uint16_t>(a.inicio.linha));
        b.U16(static_cast<uint16_t>(a.fim.linha));
        b.U16(ColunaComBits(a.inicio));
        b.U16(ColunaComBits(a.fim));
    }
    b.U8(0x42);     // ptgFuncVar, value class
    b.U8(1);        // one argument
    b.U16(0x0004);  // SUM
    return std::vector<uint8_t>(b.Dados(), b.Dados() + b.Tamanho());
}

}  // namespace revorar::xls
