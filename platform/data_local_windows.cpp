/*
 * Formats date-times with the Windows locale calls and reads them back by walking the locale's own
 * date and time pictures, as Windows offers no reverse of those calls. Localidade first maps a
 * POSIX-style name to what the calls take; the reader fetches the pictures through it and Seguir
 * matches the text against them, filling a Campos that is checked only when DataHora::De builds
 * the result. File stamps and zone offsets go through FILETIME and SYSTEMTIME conversions, where
 * any failing step means an error or, for the offset, 0.
 */
#include <cctype>
#include <stdexcept>
#include <vector>

#include "platform/data_local.h"
#include "platform/erro.h"
#include "platform/sistema_windows.h"
#include "platform/texto.h"

namespace revorar {
namespace {

// The Windows name of a locale given as POSIX names it ("pt_BR.UTF-8" is
// "pt-BR"); empty for the user's own. "C" is the invariant locale.
std::wstring NomeWindows(const std::string& localidade) {
    if (localidade.empty()) return {};
    // A marker, since the empty name already stands for the user's locale; the constructor of
    // Localidade turns it into the invariant flag.
    if (localidade == "C" || localidade == "POSIX") return L"!";
    // Cuts the encoding and the modifier: "pt_BR.UTF-8" leaves "pt_BR". Without either, the whole
    // name stays.
    std::string nome = localidade.substr(0, localidade.find_first_of(".@"));
    for (char& c : nome)
        if (c == '_') c = '-';
    return win::Largo(nome);
}

// What the calls take: null for the user's, "" for the invariant locale.
class Localidade {
public:
    explicit Localidade(const std::string& localidade) : nome_(NomeWindows(localidade)) {
        // A locale Windows does not know falls back to the invariant one, as
        // a POSIX locale not installed falls back to C.
        if (nome_ == L"!" || (!nome_.empty() && !::IsValidLocaleName(nome_.c_str()))) {
            // From here the flag alone tells this case from the user's locale, whose name is empty
            // too, so get() must test the flag first.
            nome_.clear();
            invariante_ = true;
        }
    }
    const wchar_t* get() const {
        if (invariante_) return LOCALE_NAME_INVARIANT;
        return nome_.empty() ? LOCALE_NAME_USER_DEFAULT : nome_.c_str();
    }
    bool Invariante() const { return invariante_; }

    std::wstring Info(LCTYPE tipo) const {
        wchar_t buf[128];
        const int n = ::GetLocaleInfoEx(get(), tipo, buf, 128);
        // The count includes the closing null, hence n - 1. A failed call gives 0 and an empty
        // text.
        return n > 0 ? std::wstring(buf, static_cast<size_t>(n - 1)) : std::wstring();
    }

private:
    std::wstring nome_;
    bool invariante_ = false;
};

SYSTEMTIME ParaSystemTime(DataHora d) {
    SYSTEMTIME st{};
    st.wYear = static_cast<WORD>(d.Ano());
    st.wMonth = static_cast<WORD>(d.Mes());
    st.wDay = static_cast<WORD>(d.Dia());
    st.wHour = static_cast<WORD>(d.Hora());
    st.wMinute = static_cast<WORD>(d.Minuto());
    st.wSecond = static_cast<WORD>(d.Segundo());
    return st;
}

// Reads `texto` from `i` on as the locale's picture `formato` says (the
// tokens of Windows' date and time pictures: d, M, y, h, H, m, s, t, quoted
// literals). False when the text does not follow the picture.
struct Campos {
    // A picture that lacks the day, month or year leaves its -1 here, which DataHora::De refuses.
    // The time defaults to midnight for texts with only a date.
    int ano = -1, mes = -1, dia = -1, hora = 0, minuto = 0, segundo = 0;
    int tarde = -1;  // 0 before noon, 1 after, -1 without designator
};

// Takes at most `maximo` digits and leaves `i` on the first character not taken: "05/03" with a
// maximum of 2 gives 5 and stops at the slash. False when there is no digit at all.
bool LerNumero(const std::wstring& texto, size_t& i, size_t maximo, int& valor) {
    size_t n = 0;
    valor = 0;
    while (i < texto.size() && n < maximo && texto[i] >= L'0' && texto[i] <= L'9') {
        valor = valor * 10 + (texto[i++] - L'0');
        ++n;
    }
    return n > 0;
}

// Goes through the picture run by run, moving `i` only over text that matched, so `i` never passes
// the end of `texto` and the compare calls below cannot throw. On false, `i` and `c` keep what was
// read so far, and the caller must drop them.
bool Seguir(const std::wstring& formato, const std::wstring& texto, size_t& i, Campos& c, const Localidade& loc) {
    for (size_t f = 0; f < formato.size();) {
        const wchar_t letra = formato[f];
        // Length of the run of equal letters, which selects the form: "dd/MM/yyyy" is read as runs
        // of 2, 1, 2, 1 and 4.
        size_t repetidas = 1;
        while (f + repetidas < formato.size() && formato[f + repetidas] == letra) ++repetidas;
        if (letra == L'\'') {
            const size_t fim = formato.find(L'\'', f + 1);
            // A literal without its closing quote runs to the end of the picture.
            const std::wstring literal = formato.substr(f + 1, fim == std::wstring::npos ? fim : fim - f - 1);
            if (texto.compare(i, literal.size(), literal) != 0) return false;
            i += literal.size();
            f = fim == std::wstring::npos ? formato.size() : fim + 1;
            continue;
        }
        int v = 0;
        switch (letra) {
            case L'd':
                if (repetidas > 2) return false;  // day names do not come back
                if (!LerNumero(texto, i, 2, c.dia)) return false;
                break;
            case L'M':
                // Three or more letters stand for a month name, which is not read back either.
                if (repetidas > 2 || !LerNumero(texto, i, 2, c.mes)) return false;
                break;
            case L'y':
                if (!LerNumero(texto, i, repetidas <= 2 ? 2 : 4, v)) return false;
                // Two digits fall between 1950 and 2049: 49 gives 2049, 50 gives 2000 + 50 - 100 =
                // 1950.
                c.ano = repetidas <= 2 ? 2000 + v - (v >= 50 ? 100 : 0) : v;
                break;
            case L'h':
            case L'H':
                // Both clocks are read alike; the caller turns a 12-hour value into a 24-hour one
                // once the designator is known, as that may come after the hour.
                if (!LerNumero(texto, i, 2, c.hora)) return false;
                break;
            case L'm':
                if (!LerNumero(texto, i, 2, c.minuto)) return false;
                break;
            case L's':
                if (!LerNumero(texto, i, 2, c.segundo)) return false;
                break;
            case L't': {
                const std::wstring am = loc.Info(LOCALE_S1159), pm = loc.Info(LOCALE_S2359);
                // A single t shows only the designator's first character, "tt" the whole of it.
                const size_t n = repetidas == 1 ? 1 : std::wstring::npos;
                const std::wstring depois = pm.substr(0, n), antes = am.substr(0, n);
                // An empty designator would match anywhere, so it is passed over.
                if (!depois.empty() && texto.compare(i, depois.size(), depois) == 0) {
                    c.tarde = 1;
                    i += depois.size();
                } else if (!antes.empty() && texto.compare(i, antes.size(), antes) == 0) {
                    c.tarde = 0;
                    i += antes.size();
                } else {
                    return false;
                }
                break;
            }
            default:
                // Separators such as "/" or ":" must appear in the text exactly as often as in the
                // picture.
                for (size_t k = 0; k < repetidas; ++k, ++i)
                    if (i >= texto.size() || texto[i] != letra) return false;
        }
        f += repetidas;
    }
    return true;
}

}  // namespace

std::string TextoDataHoraLocal(DataHora d, const std::string& localidade) {
    const Localidade loc(localidade);
    const SYSTEMTIME st = ParaSystemTime(d);
    wchar_t data[128], hora[128];
    // The length returned counts the closing null, here and for the time below; 0 means failure
    // and gives an empty part.
    const int n = ::GetDateFormatEx(loc.get(), DATE_SHORTDATE, &st, nullptr, data, 128, nullptr);
    std::string texto = n > 0 ? win::Utf8(data, static_cast<size_t>(n - 1)) : std::string();
    if (d.TicksDoDia() == 0) return texto;
    const int k = ::GetTimeFormatEx(loc.get(), 0, &st, nullptr, hora, 128);
    return texto + " " + (k > 0 ? win::Utf8(hora, static_cast<size_t>(k - 1)) : std::string());
}

bool LocalidadeC(const std::string& localidade) { return Localidade(localidade).Invariante(); }

DataHora LerDataHoraLocal(const std::string& texto, const std::string& localidade) {
    const Localidade loc(localidade);
    const std::wstring largo = win::Largo(texto);
    // The same settings that the formatting calls use for the short date and the time, so a text
    // written above can be read back.
    const std::wstring data = loc.Info(LOCALE_SSHORTDATE), hora = loc.Info(LOCALE_STIMEFORMAT);
    for (const bool comHora : {true, false}) {
        // Fresh fields on each round, so an hour read by a failed try does not leak into the
        // date-only one.
        Campos c;
        size_t i = 0;
        // The second round would read the same date part and fail alike, so the search ends here.
        if (!Seguir(data, largo, i, c, loc)) break;
        if (comHora) {
            if (i >= largo.size() || largo[i] != L' ') continue;
            ++i;
            if (!Seguir(hora, largo, i, c, loc)) continue;
        }
        // Text left over means that this form does not fit: a date followed by a time fails the
        // date-only round here.
        if (i != largo.size()) continue;
        // 1 PM becomes 13 and 12 PM stays 12; below, 12 AM becomes 0. Without a designator the
        // hour stands as read.
        if (c.tarde == 1 && c.hora < 12) c.hora += 12;
        if (c.tarde == 0 && c.hora == 12) c.hora = 0;
        try {
            return DataHora::De(c.ano, c.mes, c.dia, c.hora, c.minuto, c.segundo);
        } catch (const std::invalid_argument&) {
            break;
        }
    }
    throw Erro("'" + texto + "' não é uma data e hora válida");
}

DataHora CarimboArquivo(const std::string& caminho) {
    WIN32_FILE_ATTRIBUTE_DATA info{};
    if (!::GetFileAttributesExW(win::Largo(caminho).c_str(), GetFileExInfoStandard, &info))
        throw Erro("Não foi possível ler a data do arquivo " + caminho + Detalhe(win::TextoErro(::GetLastError())));
    // Local time, then the file system's date stamp: the two-second step of
    // the ERP's FileAge.
    FILETIME local{}, degrau{};
    WORD dia = 0, hora = 0;
    SYSTEMTIME st{};
    // The DOS form packs date and time into two 16-bit words and counts seconds in twos, which
    // gives the step. It begins in 1980, so an older stamp fails here and is reported as out of
    // reach.
    if (!::FileTimeToLocalFileTime(&info.ftLastWriteTime, &local) || !::FileTimeToDosDateTime(&local, &dia, &hora) ||
        !::DosDateTimeToFileTime(dia, hora, &degrau) || !::FileTimeToSystemTime(&degrau, &st))
        throw Erro("Não foi possível ler a data do arquivo " + caminho + ": data fora do alcance");
    return DataHora::De(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond);
}

std::tm HoraLocal(std::time_t t) {
    std::tm r{};
    ::localtime_s(&r, &t);
    return r;
}

int MinutosAFrenteDeUtc(DataHora d) {
    // The zone's own rules for that day, as the system keeps them.
    const SYSTEMTIME local = ParaSystemTime(d);
    SYSTEMTIME utc{};
    FILETIME fl{}, fu{};
    // The null zone means the one now set in the system. Both times then become plain tick counts,
    // so their difference is the zone's offset.
    if (!::TzSpecificLocalTimeToSystemTime(nullptr, &local, &utc) || !::SystemTimeToFileTime(&local, &fl) ||
        !::SystemTimeToFileTime(&utc, &fu))
        return 0;
    const auto ticks = [](FILETIME f) {
        // The high half is widened before the shift; in 32 bits it would be lost.
        return static_cast<int64_t>((uint64_t{f.dwHighDateTime} << 32) | f.dwLowDateTime);
    };
    // FILETIME counts 100 ns steps, 10,000,000 a second. Three hours behind UTC gives -180.
    return static_cast<int>((ticks(fl) - ticks(fu)) / (60 * 10000000LL));
}

}  // namespace revorar
