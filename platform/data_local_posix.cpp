/*
 * Turns date-times into locale texts and back with strftime_l and strptime_l, each call building
 * its own LC_TIME locale object, so the process-wide locale is never changed. Time zone work goes
 * through localtime_r and mktime, which follow the system's zone. Broken-down times read from a
 * text or a file are rebuilt by DataHora::De, which refuses impossible dates.
 */
#include <langinfo.h>
#include <locale.h>
#include <sys/stat.h>
#include <time.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "platform/data_local.h"
#include "platform/erro.h"
#include "platform/texto.h"

namespace revorar {
namespace {

// A LC_TIME locale object for the call.
class Localidade {
public:
    explicit Localidade(const std::string& nome) {
        loc_ = newlocale(LC_TIME_MASK, nome.c_str(), static_cast<locale_t>(nullptr));
        // newlocale gives null for a locale that is not installed; C is there on every system, so
        // `loc_` can be used and freed.
        if (!loc_) loc_ = newlocale(LC_TIME_MASK, "C", static_cast<locale_t>(nullptr));
    }
    ~Localidade() { freelocale(loc_); }
    Localidade(const Localidade&) = delete;
    Localidade& operator=(const Localidade&) = delete;
    locale_t get() const { return loc_; }

private:
    locale_t loc_;
};

std::tm ParaTm(DataHora d) {
    std::tm t{};
    t.tm_year = d.Ano() - 1900;
    t.tm_mon = d.Mes() - 1;
    t.tm_mday = d.Dia();
    t.tm_hour = d.Hora();
    t.tm_min = d.Minuto();
    t.tm_sec = d.Segundo();
    // Negative makes mktime work out by itself whether summer time holds at that date.
    t.tm_isdst = -1;
    return t;
}

}  // namespace

std::string TextoDataHoraLocal(DataHora d, const std::string& localidade) {
    const Localidade loc(localidade);
    const std::tm t = ParaTm(d);
    char buf[128];
    const char* formato = d.TicksDoDia() == 0 ? "%x" : "%x %X";
    const size_t n = strftime_l(buf, sizeof buf, formato, &t, loc.get());
    return std::string(buf, n);
}

bool LocalidadeC(const std::string& localidade) {
    const Localidade loc(localidade), c("C");
    return std::strcmp(nl_langinfo_l(D_T_FMT, loc.get()), nl_langinfo_l(D_T_FMT, c.get())) == 0 &&
           std::strcmp(nl_langinfo_l(D_FMT, loc.get()), nl_langinfo_l(D_FMT, c.get())) == 0;
}

DataHora LerDataHoraLocal(const std::string& texto, const std::string& localidade) {
    const Localidade loc(localidade);
    // The longer form goes first. A text with only a date fails it, and "%x" then has to consume
    // the whole text.
    for (const char* formato : {"%x %X", "%x"}) {
        std::tm t{};
        const char* fim = strptime_l(texto.c_str(), formato, &t, loc.get());
        if (fim && *fim == '\0') {
            try {
                return DataHora::De(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
            } catch (const std::invalid_argument&) {
                // The text followed the format but names no real date, so the shorter form is not
                // tried.
                break;
            }
        }
    }
    throw Erro("'" + texto + "' não é uma data e hora válida");
}

std::tm HoraLocal(std::time_t t) {
    std::tm r{};
    localtime_r(&t, &r);
    return r;
}

int MinutosAFrenteDeUtc(DataHora d) {
    std::tm tm = ParaTm(d);
    // mktime fills in tm_gmtoff, in seconds east of UTC: -10800 gives -180 minutes.
    return std::mktime(&tm) == static_cast<std::time_t>(-1) ? 0 : static_cast<int>(tm.tm_gmtoff / 60);
}

DataHora CarimboArquivo(const std::string& caminho) {
    struct stat st {};
    if (::stat(caminho.c_str(), &st) != 0)
        throw Erro("Não foi possível ler a data do arquivo " + caminho + DetalheSistema(errno));
    // The remainder is made non-negative so that times before 1970 also round down: 7 gives 6, and
    // -3 gives -4 (-3 % 2 is -1, then (-1 + 2) % 2 is 1).
    const time_t segundos = st.st_mtim.tv_sec - (st.st_mtim.tv_sec % 2 + 2) % 2;
    std::tm t{};
    localtime_r(&segundos, &t);
    // A leap second would come as 60, which is no valid second for De.
    return DataHora::De(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec > 59 ? 59 : t.tm_sec);
}

}  // namespace revorar
