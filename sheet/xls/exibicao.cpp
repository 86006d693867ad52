/*
 * Builds the text a cell shows for a number under a given format, and tells whether a date
 * format's text changes width with the date. TextoExibido splits the format into sections, picks
 * one by the sign of the value and hands it to Data or Numero. The helpers each scan the format by
 * themselves but agree on what is literal: quoted text, bracketed parts and the character after a
 * backslash, '_' or '*'. A change to that syntax has to be made in all of them.
 */
#include "sheet/xls/exibicao.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/data_hora.h"

namespace revorar::xls {
namespace {

// "General": up to 11 characters, switching to exponent form when needed.
std::string Geral(double v) {
    char buf[64];
    // Whole numbers below 1e11 have at most 11 digits and need no exponent; the minus sign is not
    // counted.
    if (std::fabs(v) < 1e11 && v == std::floor(v)) {
        std::snprintf(buf, sizeof buf, "%.0f", v);
        return buf;
    }
    // Gives up one significant digit at a time until the text fits: a third takes 12 characters
    // with ten digits, 0.3333333333, and 11 with nine.
    for (int p = 10; p >= 1; --p) {
        std::snprintf(buf, sizeof buf, "%.*G", p, v);
        if (std::string(buf).size() <= 11) break;
    }
    return buf;
}

// Splits at ';' outside quotes, escapes and brackets.
std::vector<std::string_view> Secoes(std::string_view f) {
    // The pieces are views into f and live only as long as its text. There is at least one, even
    // for an empty format, so the caller may take the first unchecked.
    std::vector<std::string_view> r;
    size_t inicio = 0;
    for (size_t i = 0; i < f.size(); ++i) {
        const char c = f[i];
        if (c == '"') {
            // A quote that is never closed runs to the end of the format, and the loop stops
            // there.
            const size_t fim = f.find('"', i + 1);
            i = fim == std::string_view::npos ? f.size() : fim;
        } else if (c == '[') {
            const size_t fim = f.find(']', i + 1);
            i = fim == std::string_view::npos ? f.size() : fim;
        } else if (c == '\\' || c == '_' || c == '*') {
            ++i;
        } else if (c == ';') {
            r.push_back(f.substr(inicio, i - inicio));
            inicio = i + 1;
        }
    }
    r.push_back(f.substr(inicio));
    return r;
}

// A section is a date when a d, m, y, h or s stands outside the literal parts. 0" dias" is a
// number, and [h]:mm is a date because of its mm.
bool EhData(std::string_view s) {
    for (size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '"') {
            const size_t fim = s.find('"', i + 1);
            i = fim == std::string_view::npos ? s.size() : fim;
        } else if (c == '[') {
            const size_t fim = s.find(']', i + 1);
            i = fim == std::string_view::npos ? s.size() : fim;
        } else if (c == '\\' || c == '_' || c == '*') {
            ++i;
        } else {
            const char m = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (m == 'd' || m == 'm' || m == 'y' || m == 'h' || m == 's') return true;
        }
    }
    return false;
}

// The symbol of a currency in brackets: "$R$-416" (a locale after the
// '-') shows "R$".
std::string Moeda(std::string_view dentro) {
    // The first character is the '$' that marks a currency. The callers have checked that it is
    // there; substr(1) throws on an empty view.
    const std::string_view simbolo = dentro.substr(1);
    return std::string(simbolo.substr(0, simbolo.find('-')));
}

bool TemAmPm(std::string_view s) {
    // The shortest marker, A/P, has three characters, so the bound also keeps s[i + 1] in range.
    for (size_t i = 0; i + 2 < s.size(); ++i) {
        if (s[i] == '"') {
            const size_t fim = s.find('"', i + 1);
            if (fim == std::string_view::npos) return false;
            i = fim;
        } else if (s[i] == '\\' || s[i] == '_' || s[i] == '*') {
            ++i;
        } else if ((s[i] == 'A' || s[i] == 'a') &&
                   (s[i + 1] == '/' || s.substr(i, 5) == "AM/PM" || s.substr(i, 5) == "am/pm")) {
            return true;
        }
    }
    return false;
}

std::string DoisDigitos(int v) {
    char b[16];
    std::snprintf(b, sizeof b, "%02d", v);
    return b;
}

// Walks the section once, taking each run of the same letter, in either case, as one field whose
// length chooses its form.
std::string Data(double valor, std::string_view s) {
    static const char* const kMeses[] = {"janeiro", "fevereiro", "março",    "abril",   "maio",     "junho",
                                         "julho",   "agosto",    "setembro", "outubro", "novembro", "dezembro"};
    static const char* const kDias[] = {"domingo",      "segunda-feira", "terça-feira", "quarta-feira",
                                        "quinta-feira", "sexta-feira",   "sábado"};
    // 2958465 is 31 December 9999. The negated test turns NaN away as well.
    if (!(valor >= 0 && valor < 2958466)) return std::string(10, '#');  // no such date
    // The file's calendar counts a 29 February 1900: below day 61 its
    // numbers run one behind ours (60, the day that never was, is measured
    // as 1 March, as wide as it).
    const double nosso = valor < 61 ? valor + 1 : valor;
    const auto ticks = static_cast<int64_t>(std::llround(nosso * DataHora::kTicksPorDia));
    const DataHora d = DataHora::DeTicks(ticks);
    // Has to be known before the walk, since the marker usually comes after the hours it changes.
    const bool doze = TemAmPm(s);
    const int64_t dias = d.Dias();
    // Day 0 gives index 6, sábado, and day 2 gives index 1, segunda-feira.
    const int semana = static_cast<int>(((dias + 6) % 7 + 7) % 7);  // day 0 was a Saturday
    std::string r;
    // Set by an hour field and cleared by the next letter of another kind. Separators leave it
    // alone, so the mm in hh:mm still counts as following the hour.
    bool depoisDeHora = false;
    for (size_t i = 0; i < s.size();) {
        const char c = s[i];
        const char m = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        size_t n = 1;
        while (i + n < s.size() && std::tolower(static_cast<unsigned char>(s[i + n])) == m) ++n;
        if (c == '"') {
            const size_t fim = s.find('"', i + 1);
            const size_t ate = fim == std::string_view::npos ? s.size() : fim;
            r.append(s.substr(i + 1, ate - i - 1));
            i = ate + 1;
            continue;
        }
        if (c == '[') {
            const size_t fim = s.find(']', i + 1);
            const std::string_view dentro = s.substr(i + 1, (fim == std::string_view::npos ? s.size() : fim) - i - 1);
            const char e =
                dentro.empty() ? '\0' : static_cast<char>(std::tolower(static_cast<unsigned char>(dentro[0])));
            // Elapsed time: [h] counts every hour since day zero.
            depoisDeHora = e == 'h';
            // Counted from the cell's own value, not the shifted one, and cut down to whole units:
            // 1.5 under [h] shows 36.
            if (e == 'h') r += std::to_string(static_cast<int64_t>(valor * 24));
            else if (e == 'm') r += std::to_string(static_cast<int64_t>(valor * 1440));
            else if (e == 's') r += std::to_string(static_cast<int64_t>(valor * 86400));
            else if (e == '$') r += Moeda(dentro);
            i = fim == std::string_view::npos ? s.size() : fim + 1;
            continue;
        }
        if ((c == '\\' || c == '_' || c == '*') && i + 1 < s.size()) {
            // The '*' asks for a fill character, which adds nothing to the text; both are dropped.
            if (c != '*') r.push_back(s[i + 1]);  // '_x' is a blank as wide as x
            i += 2;
            continue;
        }
        // Tested before the letter runs, or the M of AM and PM would be read as a month.
        if ((c == 'A' || c == 'a') && (s.substr(i, 5) == "AM/PM" || s.substr(i, 5) == "am/pm")) {
            r += d.Hora() < 12 ? "AM" : "PM";
            i += 5;
            continue;
        }
        if ((c == 'A' || c == 'a') && i + 2 < s.size() && s[i + 1] == '/') {
            // The letter is copied from the format, so a/p shows small letters and A/P capitals.
            r.push_back(d.Hora() < 12 ? c : s[i + 2]);
            i += 3;
            continue;
        }
        if (m == 'y') {
            r += n <= 2 ? DoisDigitos(d.Ano() % 100) : std::to_string(d.Ano());
        } else if (m == 'd') {
            r += n == 1   ? std::to_string(d.Dia())
                 : n == 2 ? DoisDigitos(d.Dia())
                 : n == 3 ? std::string(kDias[semana], 3)
                          : kDias[semana];
        } else if (m == 'm') {
            // Minutes right after hours or right before seconds.
            size_t k = i + n;
            while (k < s.size() && !std::isalpha(static_cast<unsigned char>(s[k]))) ++k;
            // In hh:mm the flag decides, and in mm:ss the s that comes next. In dd/mm/yy neither
            // holds, so mm is the month; three letters or more are a month in any place.
            const bool minutos =
                n <= 2 && (depoisDeHora || (k < s.size() && std::tolower(static_cast<unsigned char>(s[k])) == 's'));
            if (minutos) r += n == 1 ? std::to_string(d.Minuto()) : DoisDigitos(d.Minuto());
            else if (n <= 2) r += n == 1 ? std::to_string(d.Mes()) : DoisDigitos(d.Mes());
            else r += n == 3 ? std::string(kMeses[d.Mes() - 1], 3) : kMeses[d.Mes() - 1];
        } else if (m == 'h') {
            // Hour 0 gives 12, and hour 13 gives 1.
            const int h = doze ? (d.Hora() + 11) % 12 + 1 : d.Hora();
            r += n == 1 ? std::to_string(h) : DoisDigitos(h);
        } else if (m == 's') {
            r += n == 1 ? std::to_string(d.Segundo()) : DoisDigitos(d.Segundo());
        } else {
            r.append(s.substr(i, n));
        }
        if (m == 'h') depoisDeHora = true;
        else if (std::isalpha(static_cast<unsigned char>(c))) depoisDeHora = false;
        i += n;
    }
    return r;
}

// Reads the whole section first, gathering literals and counting digit places, and only then
// prints the value. With sinal false a negative value shows no minus of its own.
std::string Numero(double valor, std::string_view s, bool sinal) {
    std::string prefixo, sufixo;
    int inteiros = 0, decimais = 0, expoente = -1;  // -1: no exponent
    bool agrupar = false, ponto = false, achouDigito = false, porcento = false;
    for (size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        // Chosen anew for each character: literals before the first digit place go in front of the
        // number, later ones behind it.
        std::string& literal = achouDigito ? sufixo : prefixo;
        // Must come before the ordinary digit case: once E+ or E- has been read, these characters
        // set the exponent's minimum digits.
        if (expoente >= 0 && (c == '0' || c == '#' || c == '?')) {
            ++expoente;
        } else if (c == '"') {
            const size_t fim = s.find('"', i + 1);
            const size_t ate = fim == std::string_view::npos ? s.size() : fim;
            literal.append(s.substr(i + 1, ate - i - 1));
            i = ate;
        } else if (c == '[') {
            // Colours and conditions show nothing; a currency shows its symbol.
            const size_t fim = s.find(']', i + 1);
            const size_t ate = fim == std::string_view::npos ? s.size() : fim;
            if (i + 1 < ate && s[i + 1] == '$') literal += Moeda(s.substr(i + 1, ate - i - 1));
            i = ate;
        } else if ((c == '\\' || c == '_') && i + 1 < s.size()) {
            literal.push_back(s[++i]);  // '_x' is a blank as wide as x
        } else if (c == '*' && i + 1 < s.size()) {
            ++i;
        } else if (c == '0' || c == '#' || c == '?') {
            achouDigito = true;
            // Each place after the point counts as a decimal, whichever of the three signs it is.
            // Before the point only a 0 demands a digit.
            if (ponto) ++decimais;
            else if (c == '0') ++inteiros;
        } else if (c == '.') {
            ponto = true;
            achouDigito = true;
        } else if (c == ',') {
            // A comma groups thousands only after a digit place and before the point, as in #,##0.
            if (achouDigito && !ponto) agrupar = true;
        } else if (c == '%') {
            porcento = true;
            literal.push_back('%');
        } else if ((c == 'E' || c == 'e') && achouDigito && i + 1 < s.size() && (s[i + 1] == '+' || s[i + 1] == '-')) {
            expoente = 0;
            ++i;
        } else {
            literal.push_back(c);
        }
    }
    decimais = std::min(decimais, 30);  // as many as the format allows
    double v = std::fabs(valor) * (porcento ? 100 : 1);
    int potencia = 0;
    if (expoente >= 0 && v != 0) {
        // Leaves as many digits before the point as the format has zeros there, and at least one.
        // 12345 under 0.00E+00 gives the power 4 and 1.2345, shown as 1.23E+04. Zero is kept out
        // because it has no logarithm.
        potencia = static_cast<int>(std::floor(std::log10(v))) - std::max(inteiros, 1) + 1;
        v /= std::pow(10.0, potencia);
    }
    // Room enough for the largest double: 309 digits, the point and 30 decimals.
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.*f", decimais, v);
    std::string num = buf;
    const size_t pos = num.find('.');
    std::string inteira = num.substr(0, pos), fracao = pos == std::string::npos ? "" : num.substr(pos);
    // With no 0 before the point, a lone zero is not shown: 0.5 under #.00 gives .50.
    if (inteira == "0" && inteiros == 0) inteira.clear();
    while (static_cast<int>(inteira.size()) < inteiros) inteira.insert(0, 1, '0');
    // Works from the right, after the zeros have been filled in, so that those are grouped too:
    // 1234567 becomes 1234,567 and then 1,234,567.
    if (agrupar)
        for (size_t k = inteira.size(); k > 3;) inteira.insert(k -= 3, 1, ',');
    if (expoente >= 0) {
        std::string e = std::to_string(std::abs(potencia));
        while (static_cast<int>(e.size()) < expoente) e.insert(0, 1, '0');
        fracao += (potencia < 0 ? "E-" : "E+") + e;
    }
    // The minus goes before the literal prefix: -5 under "R$ "0 shows -R$ 5.
    return (sinal && valor < 0 ? "-" : "") + prefixo + inteira + fracao + sufixo;
}

}  // namespace

// True for d/m/yyyy, where 1/1 is shorter than 31/12, and false for dd/mm/yyyy. Every section is
// looked at, whatever value would choose it, and those that are not dates are passed over.
bool LarguraVariaComAData(std::string_view formato) {
    for (std::string_view s : Secoes(formato)) {
        if (!EhData(s)) continue;
        if (TemAmPm(s)) return true;
        for (size_t i = 0; i < s.size();) {
            const char c = s[i];
            if (c == '"') {
                const size_t fim = s.find('"', i + 1);
                i = fim == std::string_view::npos ? s.size() : fim + 1;
                continue;
            }
            if ((c == '\\' || c == '_' || c == '*') && i + 1 < s.size()) {
                i += 2;
                continue;
            }
            // Any bracket in a date section counts. Elapsed hours, for one, gain digits as the
            // value grows.
            if (c == '[') return true;
            const char m = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            size_t n = 1;
            while (i + n < s.size() && std::tolower(static_cast<unsigned char>(s[i + n])) == m) ++n;
            // One letter shows one or two digits; three or more show names.
            if ((m == 'd' || m == 'm' || m == 'h' || m == 's') && n == 1) return true;
            // Hours and seconds are left out because Data shows them with two digits from two
            // letters on.
            if ((m == 'd' || m == 'm') && n >= 3) return true;
            i += n;
        }
    }
    return false;
}

// The first section serves whatever has none of its own: negatives when there is only one, zero
// when there are fewer than three.
std::string TextoExibido(double valor, std::string_view formato) {
    if (formato.empty() || formato == "General") return Geral(valor);
    const std::vector<std::string_view> secoes = Secoes(formato);
    std::string_view s = secoes[0];
    bool sinal = true;
    // A negative section brings its own marks, so the automatic minus is turned off: -5 under
    // 0;(0) shows (5), and under 0 alone -5.
    if (valor < 0 && secoes.size() >= 2) {
        s = secoes[1];
        sinal = false;
    } else if (valor == 0 && secoes.size() >= 3) s = secoes[2];
    // Only the chosen section is tested, so one format may show dates for some values and plain
    // numbers for others.
    if (EhData(s)) return Data(valor, s);
    return Numero(valor, s, sinal);
}

}  // namespace revorar::xls
