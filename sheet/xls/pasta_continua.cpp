/*
 * Takes a table cell by cell and writes it as a workbook, continuing on further sheets when one
 * runs out of rows. Starting a row closes the one before it: its cells are measured, then kept if
 * it is a title row, or else gathered into row blocks that go to a temporary body file. Title rows
 * are held in memory and replayed at the top of each sheet. Salvar then writes the globals, whose
 * contents are known only at the end, and for each sheet a head, its stretch of the body file and
 * a tail. After Salvar no row or cell is accepted.
 */
#include "sheet/xls/pasta_continua.h"

#include <array>
#include <cctype>
#include <string>
#include <vector>

#include "platform/erro.h"
#include "platform/texto.h"
#include "sheet/xls/ajuste_colunas.h"
#include "sheet/xls/arquivo_composto.h"
#include "sheet/xls/arquivo_saida.h"
#include "sheet/xls/corpo_temporario.h"
#include "sheet/xls/fluxo_pasta.h"
#include "sheet/xls/registros.h"
#include "sheet/xls/texto_biff.h"
#include "sheet/xls/textos_em_arquivo.h"
#include "sheet/xls/valores.h"

namespace revorar::xls {
namespace {

// Held in 32 bits because 65536 itself does not fit the 16-bit row fields; the last row, 65535,
// does.
constexpr uint32_t kLinhas = 65536;
constexpr int kColunas = 256;
constexpr uint16_t kSupBook = 0x01AE, kExternSheet = 0x0017, kName = 0x0018;

// UTF-8 code points with the UTF-16 units each takes (a byte that starts
// no valid sequence counts as one character, as the file's texts read it).
struct Caractere {
    size_t inicio, bytes;
    int unidades;
};
// Splits a text so that it can be cut without breaking a character. "aé" gives {0, 1, 1} and {1,
// 2, 1}; a four-byte sequence counts two units, since UTF-16 needs a surrogate pair for it.
std::vector<Caractere> Caracteres(std::string_view s) {
    std::vector<Caractere> r;
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        size_t n = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        // A sequence cut short by the end of the text becomes a one-byte character, which also
        // keeps the loop below from reading past the end.
        if (i + n > s.size()) n = 1;
        for (size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) n = 1;
        r.push_back({i, n, n == 4 ? 2 : 1});
        i += n;
    }
    return r;
}

// Sheet names that differ only in case clash in a workbook, so the comparison ignores case, byte
// by byte.
bool MesmoNome(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Inserts the dots from the right, so the positions still to be visited do not shift: 1234567
// becomes 1234.567, then 1.234.567. The loop stops at three digits or fewer, so 999 stays as it
// is.
std::string Milhares(uint64_t n) {
    std::string s = std::to_string(n);
    for (size_t k = s.size(); k > 3;) s.insert(k -= 3, 1, '.');
    return s;
}

// ptgArea3d, absolute: rows and columns of one area on the sheets of XTI `xti`.
void Area3d(Bytes& b, uint16_t xti, uint32_t primeira, uint32_t ultima, uint16_t colPrimeira, uint16_t colUltima) {
    // The token takes 11 bytes: the code and five 16-bit fields. The columns carry no relative
    // flags, which is what makes the area absolute.
    b.U8(0x3B);
    b.U16(xti);
    b.U16(static_cast<uint16_t>(primeira));
    b.U16(static_cast<uint16_t>(ultima));
    b.U16(colPrimeira);
    b.U16(colUltima);
}

struct Folha {
    std::string nome;
    uint64_t inicio = 0, fim = 0;   // its row blocks in the body file
    // Offsets are relative because the sheet's place in the final stream depends on the size of
    // the globals, unknown until Salvar, which adds the real start.
    std::vector<uint32_t> dbcells;  // from `inicio`
    uint32_t aposUltima = 0;        // rows with cells end here
    // The range starts inverted so that the first row with cells sets both ends; it means nothing
    // while temCelulas is false.
    uint16_t colMin = 255, colMax = 0;
    bool temCelulas = false;
};

}  // namespace

// Builds "Name (2)", "Name (3)" and so on within the 31 UTF-16 units a sheet name may have,
// shortening the first name and never the suffix.
std::string NomeContinuacao(std::string_view primeiro, int n, const std::vector<std::string>& usados) {
    const std::string sufixo = " (" + std::to_string(n) + ")";
    const std::vector<Caractere> cs = Caracteres(primeiro);
    int unidades = 0;
    for (const Caractere& c : cs) unidades += c.unidades;
    size_t k = cs.size();  // characters of the first name kept
    // The suffix is plain ASCII, so its bytes equal its units. " (2)" takes 4 and leaves 27 for
    // the name; " (10)" takes 5 and leaves 26.
    const int cabe = 31 - static_cast<int>(sufixo.size());
    while (k > 0 && unidades > cabe) unidades -= cs[--k].unidades;
    for (;;) {
        std::string nome = std::string(primeiro.substr(0, k ? cs[k - 1].inicio + cs[k - 1].bytes : 0));
        while (!nome.empty() && nome.back() == ' ') nome.pop_back();
        nome += sufixo;
        bool repetido = false;
        for (const std::string& u : usados) repetido = repetido || MesmoNome(u, nome);
        // A clash is possible when the first name has 31 units and already ends in " (2)": cut to
        // 27 and given the suffix, it comes out as itself. Dropping one more character then gives
        // a different name.
        if (!repetido || k == 0) return nome;
        --k;
    }
}

struct PastaContinua::Impl {
    enum class Tipo { Nenhuma, Titulo, Dados, Totais };

    // Members are initialized in the order declared here: destino must come before textos and
    // corpo, and formatos and textos before valores and medidor, which are built from them.
    std::string destino;
    std::string nomePrimeira;
    uint64_t limite;
    Formatos formatos;
    TextosEmArquivo textos{destino};
    Valores valores{formatos, textos};
    MedidorColunas medidor{formatos};
    // Widths of the current row's texts, plain and bold: the font may come
    // after the text, and the text itself is not kept.
    std::array<std::array<double, 2>, kColunas> larguraTexto{};
    CorpoTemporario corpo{destino};
    std::vector<FormulaGravada> formulas;

    // Tells which kind of row is open; Nenhuma means none is, and cells are refused.
    Tipo tipo = Tipo::Nenhuma;
    // Kept sorted by column without duplicates. Alvo relies on this to find its place, and Emitir
    // to read the first and last columns from the two ends.
    std::vector<Celula> atual;
    std::vector<int> somasPedidas;  // columns, 0-based, of Soma in the totals row
    std::vector<std::vector<Celula>> titulos;
    std::vector<Folha> folhas;
    uint32_t linhaNaFolha = 0;  // the next row of the current sheet, 0-based
    uint64_t linhasDados = 0;
    // Counts uses, not distinct texts: a title text counts once for every sheet it is repeated on.
    uint32_t textosEmCelulas = 0;
    bool houveTotais = false, salva = false;
    int xtiTotais = -1;     // the XTI of the full sheets a total sums
    std::string cabecalho;  // the page header, in the HEADER record's codes

    // Sums and the first data cell's style of every column, for the totals.
    std::array<double, kColunas> somas{};
    std::array<int32_t, kColunas> xfPrimeiro;

    // The row block being filled.
    std::array<std::vector<Celula>, kLinhasPorBloco> bloco;
    std::array<uint16_t, kLinhasPorBloco> numerosBloco{};
    size_t noBloco = 0;
    Bytes b;

    // Style numbers are 16-bit values held in 32 bits, so -1 can mark a column that has no data
    // cell yet.
    Impl(std::string d, std::string_view nome, uint64_t l) : destino(std::move(d)), nomePrimeira(nome), limite(l) {
        xfPrimeiro.fill(-1);
    }

    int LinhaDoUsuario() const { return static_cast<int>(linhaNaFolha) + 1; }

    // Finds the cell of a 1-based column in the open row, or creates a blank one in the default
    // style. The reference holds only until the next call, because an insertion may move the
    // cells.
    Celula& Alvo(int coluna) {
        if (salva) throw Erro("A pasta de trabalho já foi salva.");
        if (tipo == Tipo::Nenhuma)
            throw Erro("Nenhuma linha começada para a célula da coluna " + std::to_string(coluna) + ".");
        if (coluna < 1 || coluna > kColunas)
            throw Erro("Coluna " + std::to_string(coluna) +
                       " fora da planilha: o formato Excel 97-2003 vai da coluna 1 à 256.");
        const auto col = static_cast<uint8_t>(coluna - 1);
        // Cells that arrive from left to right are simply appended. Past this test the last column
        // is at or beyond the wanted one, so the search below ends without a bounds check.
        if (atual.empty() || atual.back().coluna < col) {
            atual.push_back({col, TipoCelula::Vazia, kXfPadrao, 0, 0});
            return atual.back();
        }
        size_t i = 0;
        while (atual[i].coluna < col) ++i;
        if (atual[i].coluna != col)
            atual.insert(atual.begin() + static_cast<std::ptrdiff_t>(i), {col, TipoCelula::Vazia, kXfPadrao, 0, 0});
        return atual[i];
    }

    void DescarregarBloco() {
        if (noBloco == 0) return;
        Folha& f = folhas.back();
        const std::vector<Celula>* linhas[kLinhasPorBloco];
        for (size_t i = 0; i < noBloco; ++i) linhas[i] = &bloco[i];
        b.Limpar();
        const size_t dbcell = BlocoDeLinhas(b, numerosBloco.data(), linhas, noBloco, formulas);
        // Must be computed before the block is written, while Posicao is still the block's start.
        // With the sheet starting at 4000, the block at 5000 and the DBCELL 700 bytes into it,
        // 1700 is stored.
        f.dbcells.push_back(static_cast<uint32_t>(corpo.Posicao() - f.inicio + dbcell));
        corpo.Escrever(b);
        noBloco = 0;
    }

    // Gives the row its number and puts it in the block being filled. A row without cells uses up
    // a number but leaves no record.
    void Emitir(const std::vector<Celula>& celulas) {
        const uint32_t linha = linhaNaFolha++;
        if (celulas.empty()) return;
        // A block covers at most 32 row numbers, not just 32 filled rows: if it began at row 10,
        // row 41 still fits and row 42 starts another.
        if (noBloco > 0 && linha - numerosBloco[0] >= kLinhasPorBloco) DescarregarBloco();
        Folha& f = folhas.back();
        f.temCelulas = true;
        f.aposUltima = linha + 1;
        f.colMin = std::min<uint16_t>(f.colMin, celulas.front().coluna);
        f.colMax = std::max<uint16_t>(f.colMax, celulas.back().coluna);
        for (const Celula& c : celulas) textosEmCelulas += c.tipo == TipoCelula::Texto;
        bloco[noBloco].assign(celulas.begin(), celulas.end());
        numerosBloco[noBloco++] = static_cast<uint16_t>(linha);
        if (noBloco == kLinhasPorBloco) DescarregarBloco();
    }

    // Closes the current sheet's stretch of the body file, opens the next sheet and replays the
    // title rows on it.
    void NovaFolha() {
        if (!folhas.empty()) {
            DescarregarBloco();
            folhas.back().fim = corpo.Posicao();
        }
        // At least one row must remain below the titles. Otherwise the next row would get number
        // 65536, which wraps to 0 in the 16-bit row field.
        if (titulos.size() >= kLinhas)
            throw Erro("Linhas de título demais: o formato Excel 97-2003 vai da linha 1 à 65.536.");
        Folha f;
        if (folhas.empty()) {
            f.nome = nomePrimeira;
        } else {
            std::vector<std::string> usados;
            for (const Folha& x : folhas) usados.push_back(x.nome);
            f.nome = NomeContinuacao(nomePrimeira, static_cast<int>(folhas.size()) + 1, usados);
        }
        f.inicio = corpo.Posicao();
        // The sheet must be in the list before the titles go out, since Emitir updates the last
        // one.
        folhas.push_back(std::move(f));
        linhaNaFolha = 0;
        valores.planilha = folhas.size() > 1 ? folhas.back().nome : std::string();
        for (const std::vector<Celula>& t : titulos) Emitir(t);
    }

    // Text cells use the width stored when the text came in, picked by the font the cell has now
    // that the row is complete. For a formula, `resultado` is the value whose width counts.
    void Medir(const Celula& c, double resultado) {
        if (c.tipo == TipoCelula::Texto)
            medidor.MedirTexto(c.coluna, larguraTexto[c.coluna][formatos.EstiloDe(c.xf).fonte == kFonteNegrito]);
        else medidor.Medir(c, resultado);
    }

    // The row just filled goes out.
    void Fechar() {
        switch (tipo) {
            case Tipo::Nenhuma: return;
            case Tipo::Titulo:
                for (const Celula& c : atual) Medir(c, 0);
                // Titles wait here until the first data or totals row, or Salvar, opens a sheet.
                // They are measured only once, as all sheets share the same column widths.
                titulos.push_back(atual);
                break;
            case Tipo::Dados:
                // A sheet is opened only when a row needs it, so a table that exactly fills a
                // sheet is not followed by an empty one.
                if (folhas.empty() || linhaNaFolha == kLinhas) NovaFolha();
                for (const Celula& c : atual) {
                    Medir(c, 0);
                    // The sums run on across sheets and later serve as the stored results of the
                    // total formulas.
                    if (c.tipo == TipoCelula::Rk || c.tipo == TipoCelula::Numero) somas[c.coluna] += NumeroDe(c);
                    if (xfPrimeiro[c.coluna] < 0) xfPrimeiro[c.coluna] = c.xf;
                }
                Emitir(atual);
                break;
            case Tipo::Totais:
                if (folhas.empty() || linhaNaFolha == kLinhas) NovaFolha();
                // Runs after any change of sheet, because the areas depend on the row and the
                // sheet where the totals finally land.
                Totais();
                for (const Celula& c : atual) Medir(c, c.tipo == TipoCelula::Formula ? formulas[c.a].resultado : 0);
                Emitir(atual);
                break;
        }
        atual.clear();
        tipo = Tipo::Nenhuma;
    }

    // The sums of the totals row: the full sheets before this one through
    // one 3-D area, this sheet's data rows through a plain one.
    void Totais() {
        // The number of titles is also the 0-based row of the first data row, the same on every
        // sheet.
        const uint32_t t = static_cast<uint32_t>(titulos.size());
        const size_t anteriores = folhas.size() - 1;
        // Referencias lists one XTI per sheet and puts this one after them, so its index equals
        // the sheet count. That count is final, as no row follows the totals.
        if (anteriores > 0) xtiTotais = static_cast<int>(folhas.size());
        for (int coluna : somasPedidas) {
            Celula& c = Alvo(coluna + 1);
            // With no data rows the area would end above its start, so a plain zero is stored.
            if (linhasDados == 0) {
                GuardarNumero(c, 0);
                continue;
            }
            Bytes f;
            uint8_t argumentos = 0;
            const auto col = static_cast<uint16_t>(coluna);
            if (anteriores > 0) {
                // Earlier sheets were left only when full, so their data runs from row t to the
                // last row.
                Area3d(f, static_cast<uint16_t>(xtiTotais), t, kLinhas - 1, col, col);
                ++argumentos;
            }
            // False when the totals row opened a new sheet and stands right under its titles. With
            // 2 titles and 5 data rows above it, linhaNaFolha is 7 and the area covers rows 2 to
            // 6.
            if (linhaNaFolha > t) {
                f.U8(0x25);  // ptgArea, relative as =SUM(R[-n]C:R[-1]C) gives it
                f.U16(static_cast<uint16_t>(t));
                f.U16(static_cast<uint16_t>(linhaNaFolha - 1));
                // The two top bits mark the row and the column as relative; column 3 is written as
                // 0xC003.
                f.U16(static_cast<uint16_t>(col | 0xC000));
                f.U16(static_cast<uint16_t>(col | 0xC000));
                ++argumentos;
            }
            // Operands come before the function in the token string, so SUM follows its one or two
            // areas and states how many there are.
            f.U8(0x42);  // ptgFuncVar, value class
            f.U8(argumentos);
            f.U16(0x0004);  // SUM
            c.tipo = TipoCelula::Formula;
            // The cell holds the index of its formula, taken before the formula is added.
            c.a = static_cast<uint32_t>(formulas.size());
            formulas.push_back({std::vector<uint8_t>(f.Dados(), f.Dados() + f.Tamanho()), somas[col]});
        }
    }

    // Closes the open row before checking the new one, so a refused row does not lose the one
    // before it.
    void Comecar(Tipo novo) {
        if (salva) throw Erro("A pasta de trabalho já foi salva.");
        Fechar();
        if (houveTotais) throw Erro("A linha de totais é a última da planilha.");
        // Titles are replayed when a sheet opens, so one added after data could no longer reach
        // the first sheet.
        if (novo == Tipo::Titulo && (linhasDados > 0)) throw Erro("As linhas de título vêm antes das linhas de dados.");
        if (novo == Tipo::Dados) {
            // With a limit of 1000, row 1001 is refused and the message reads "1.001" and "1.000".
            // The count stays at 1000.
            if (linhasDados >= limite)
                throw Erro("Linha de dados " + Milhares(linhasDados + 1) +
                           " além do limite: a pasta de trabalho vai até " + Milhares(limite) +
                           (limite == 1 ? " linha" : " linhas") + " de dados (REVORAR_LIMITE_LINHAS).");
            ++linhasDados;
        }
        if (novo == Tipo::Totais) houveTotais = true;
        somasPedidas.clear();
        tipo = novo;
    }

    // SUPBOOK, EXTERNSHEET and the Print_Titles names, when anything
    // refers to a sheet.
    Bytes Referencias() const {
        // Stays empty when there are neither titles nor a total over several sheets, and then no
        // reference record is written.
        Bytes r;
        const bool imprimirTitulos = !titulos.empty();
        if (!imprimirTitulos && xtiTotais < 0) return r;
        const auto n = static_cast<uint16_t>(folhas.size());
        {
            uint8_t* p = AbrirRegistro(r, kSupBook, 4);  // this workbook's own sheets
            Poe16(p, n);
            Poe16(p + 2, 0x0401);
        }
        const size_t xtis = folhas.size() + (xtiTotais >= 0 ? 1 : 0);
        // Each entry is 6 bytes: the SUPBOOK index, the first sheet and the last. Three sheets
        // with a total over the first two give (0,0), (1,1), (2,2) and (0,1), 26 bytes with the
        // count.
        uint8_t* p = AbrirRegistro(r, kExternSheet, 2 + 6 * xtis);
        Poe16(p, static_cast<uint16_t>(xtis));
        for (size_t i = 0; i < xtis; ++i) {
            const bool totais = i == folhas.size();  // the full sheets before the last
            Poe16(p + 2 + 6 * i, 0);
            Poe16(p + 4 + 6 * i, static_cast<uint16_t>(totais ? 0 : i));
            Poe16(p + 6 + 6 * i, static_cast<uint16_t>(totais ? folhas.size() - 2 : i));
        }
        if (!imprimirTitulos) return r;
        for (size_t i = 0; i < folhas.size(); ++i) {
            Bytes f;
            // Entry i refers to sheet i alone, so each sheet repeats its own title rows, across
            // all 256 columns, when printed.
            Area3d(f, static_cast<uint16_t>(i), 0, static_cast<uint32_t>(titulos.size() - 1), 0, 255);
            uint8_t* q = AbrirRegistro(r, kName, 16 + f.Tamanho());
            Poe16(q, 0x0020);  // built-in name
            q[2] = 0;
            q[3] = 1;  // one character
            Poe16(q + 4, static_cast<uint16_t>(f.Tamanho()));
            Poe16(q + 6, 0);
            Poe16(q + 8, static_cast<uint16_t>(i + 1));  // local to sheet i
            Poe32(q + 10, 0);
            q[14] = 0;     // compressed characters
            q[15] = 0x07;  // Print_Titles
            std::memcpy(q + 16, f.Dados(), f.Tamanho());
        }
        return r;
    }
};

PastaContinua::PastaContinua(std::string destino, std::string_view nomePlanilha, uint64_t limiteLinhas) {
    std::string bytes;
    const TextoCodificado t = CodificarTexto(nomePlanilha, bytes);
    // The length is tested first, so front and back are not reached for an empty name. It is
    // counted in UTF-16 units, the measure of the 31 limit.
    if (t.unidades < 1 || t.unidades > 31 || nomePlanilha.find_first_of(":\\/?*[]") != std::string_view::npos ||
        nomePlanilha.front() == '\'' || nomePlanilha.back() == '\'')
        throw Erro("Nome de planilha inválido: \"" + std::string(nomePlanilha) +
                   "\" (de 1 a 31 caracteres, sem : \\ / ? * [ ] e sem apóstrofo nas pontas).");
    impl_ = std::make_unique<Impl>(std::move(destino), nomePlanilha, limiteLinhas);
}

PastaContinua::~PastaContinua() = default;

void PastaContinua::LinhaTitulo() { impl_->Comecar(Impl::Tipo::Titulo); }
void PastaContinua::LinhaDados() { impl_->Comecar(Impl::Tipo::Dados); }
void PastaContinua::LinhaTotais() { impl_->Comecar(Impl::Tipo::Totais); }

void PastaContinua::Texto(int coluna, std::string_view texto) {
    Impl& p = *impl_;
    Celula& c = p.Alvo(coluna);
    // The cell's current style goes in with the value, and the outcome sets the cell.
    p.valores.Texto(c.xf, texto, p.LinhaDoUsuario(), coluna).Aplicar(c);
    // Both widths are taken at once, before another text replaces the last one in valores. Cells
    // stored as another type are measured from their value when the row closes.
    if (c.tipo == TipoCelula::Texto) {
        const std::string_view bytes = p.valores.UltimoTexto();
        const bool largo = p.valores.UltimoLargo();
        p.larguraTexto[c.coluna] = {LarguraTexto(bytes, largo, false), LarguraTexto(bytes, largo, true)};
    }
}
void PastaContinua::Double(int coluna, double valor) {
    Celula& c = impl_->Alvo(coluna);
    impl_->valores.Double(c.xf, valor, impl_->LinhaDoUsuario(), coluna).Aplicar(c);
}
void PastaContinua::Data(int coluna, DataHora valor) {
    Celula& c = impl_->Alvo(coluna);
    impl_->valores.Data(c.xf, valor, impl_->LinhaDoUsuario(), coluna).Aplicar(c);
}
void PastaContinua::Moeda(int coluna, Decimal valor) {
    Celula& c = impl_->Alvo(coluna);
    impl_->valores.Moeda(c.xf, valor, impl_->LinhaDoUsuario(), coluna).Aplicar(c);
}
void PastaContinua::Negrito(int coluna) {
    Celula& c = impl_->Alvo(coluna);
    // Changes only the font and keeps the number format; Formato does the reverse, so the two can
    // be called in either order.
    c.xf = impl_->formatos.ComNegrito(c.xf);
}
void PastaContinua::Formato(int coluna, std::string_view formato) {
    Impl& p = *impl_;
    // Resolved before the cell is looked up, so a format that is refused leaves the row unchanged.
    const uint16_t indice = p.formatos.IndiceBrasileiro(formato);
    Celula& c = p.Alvo(coluna);
    c.xf = p.formatos.ComFormato(c.xf, indice);
}

void PastaContinua::Soma(int coluna) {
    Impl& p = *impl_;
    Celula& c = p.Alvo(coluna);
    if (p.tipo != Impl::Tipo::Totais) throw Erro("Uma soma da coluna só cabe na linha de totais.");
    // As a spreadsheet application does with a sum typed into a General
    // cell, the total takes the number format of the first cell it sums.
    const int32_t primeiro = p.xfPrimeiro[static_cast<size_t>(coluna - 1)];
    // The data rows are closed by now, so the first style is known. A format already given to the
    // total is kept.
    if (primeiro >= 0 && p.formatos.EstiloDe(c.xf).formato == kFormatoGeral)
        c.xf = p.formatos.ComFormato(c.xf, p.formatos.EstiloDe(static_cast<uint16_t>(primeiro)).formato);
    // Drops any value already there. The formula is built when the row closes, since only then is
    // it known whether the totals move to a new sheet.
    c.tipo = TipoCelula::Vazia;
    p.somasPedidas.push_back(coluna - 1);
}

// Includes the data row still being filled.
uint64_t PastaContinua::LinhasDeDados() const { return impl_->linhasDados; }

// The one header goes on every sheet and is read only by Salvar, so it may be set at any time
// before that.
void PastaContinua::Cabecalho(const CabecalhoPagina& cabecalho) { impl_->cabecalho = TextoCabecalho(cabecalho); }

void PastaContinua::Salvar() {
    Impl& p = *impl_;
    if (p.salva) throw Erro("A pasta de trabalho já foi salva.");
    p.Fechar();
    // A workbook needs at least one sheet, so with no data or totals rows one is opened for the
    // titles, or left empty.
    if (p.folhas.empty()) p.NovaFolha();
    p.DescarregarBloco();
    p.folhas.back().fim = p.corpo.Posicao();
    // Set only after Fechar, because building the totals goes through Alvo, which refuses cells
    // once this is true. If writing fails further on, a second call is still refused.
    p.salva = true;

    const std::array<uint16_t, 256> larguras = p.medidor.Larguras();
    std::vector<std::string> nomes;
    for (const Folha& f : p.folhas) nomes.push_back(f.nome);

    ArquivoSaida arquivo(p.destino);
    ArquivoComposto composto(arquivo);
    // The globals come first in the stream but hold each sheet's offset, so they go out with
    // places to fill in. The names follow the order of folhas, which ties posicoes[i] to sheet i.
    const std::vector<uint64_t> posicoes = EscreverGlobais(
        composto, p.formatos, [&](Destino& d) { p.textos.Escrever(d, p.textosEmCelulas); }, nomes, p.Referencias());
    for (size_t i = 0; i < p.folhas.size(); ++i) {
        const Folha& f = p.folhas[i];
        const uint64_t inicio = composto.Posicao();
        uint8_t pos[4];
        Poe32(pos, static_cast<uint32_t>(inicio));
        composto.Corrigir(posicoes[i], pos, 4);

        FormaPlanilha forma;
        forma.larguras = &larguras;
        forma.cabecalho = p.cabecalho;
        forma.blocos = f.dbcells.size();
        if (f.temCelulas) {
            forma.aposUltima = f.aposUltima;
            forma.colMin = f.colMin;
            forma.colAposUltima = static_cast<uint16_t>(f.colMax + 1);
        }
        p.b.Limpar();
        const size_t posDbcells = InicioPlanilha(p.b, inicio, forma);
        // The body follows the head directly. With the sheet at 20000 and a head of 900 bytes it
        // starts at 20900, and a DBCELL stored as 1700 is indexed at 22600.
        const uint64_t corpo = inicio + p.b.Tamanho();
        for (size_t k = 0; k < f.dbcells.size(); ++k)
            p.b.Por32(posDbcells + 4 * k, static_cast<uint32_t>(corpo + f.dbcells[k]));
        static_cast<Destino&>(composto).Escrever(p.b);
        p.corpo.CopiarPara(composto, f.inicio, f.fim);
        p.b.Limpar();
        // The first sheet is the one shown on opening, matching the active sheet 0 written in the
        // globals.
        FimPlanilha(p.b, i == 0);
        static_cast<Destino&>(composto).Escrever(p.b);
    }
    // The compound file writes through arquivo, so it has to be finished before arquivo is.
    composto.Concluir();
    arquivo.Concluir();
}

}  // namespace revorar::xls
