/*
 * Converts the raw bytes of a fetched field into the type the caller asks for. Each conversion
 * deals with NULL first, then switches on the column's type and reads at the field's offset in the
 * row. They lean on one another: integers pass through ComoDecimal, dates through ComoDataHora,
 * and texts are parsed from ComoTexto, which itself calls the numeric ones. A new type therefore
 * needs its own case in the conversion that finally reads it, or two of them could call each other
 * without end.
 */
#include "db/campo.h"

#include <cstdio>
#include <cstring>

#include "db/lote.h"
#include "platform/erro.h"
#include "platform/texto.h"

namespace revorar {
namespace {

// Days between Firebird's day zero (17 Nov 1858) and 30 Dec 1899.
constexpr int64_t kDiasAte1899 = 15018;

// Copies instead of casting the pointer, because a value in a byte buffer need not be aligned for
// T.
template <typename T>
T Ler(const uint8_t* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Reads an optional sign, digits, and an optional ',' or '.' with more digits.
bool LerDecimal(std::string_view s, Decimal& d) {
    const std::string t = Aparar(s);
    size_t i = 0;
    bool negativo = false;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) negativo = t[i++] == '-';
    int64_t v = 0;
    // casas stays -1 until a separator is seen, which is also how a second one is refused.
    // "-12,50" ends with v = 1250 and casas = 2, giving {-1250, 2}; "1.234" is 1234 with 3 places,
    // not a thousand.
    int casas = -1, digitos = 0;
    for (; i < t.size(); ++i) {
        const char c = t[i];
        if (c >= '0' && c <= '9') {
            // Eighteen digits keep v below 10^18, within 64 bits. Leading zeros count towards the
            // limit.
            if (digitos >= 18) return false;
            v = v * 10 + (c - '0');
            ++digitos;
            if (casas >= 0) ++casas;
        } else if ((c == ',' || c == '.') && casas < 0) {
            casas = 0;
        } else {
            return false;
        }
    }
    // Refuses an empty text, a lone sign or a lone separator; "5," and ",5" both pass.
    if (digitos == 0) return false;
    d = {negativo ? -v : v, casas < 0 ? 0 : casas};
    return true;
}

DataHora LerDataHora(std::string_view s) {
    const std::string t = Aparar(s);
    int d, m, a, h = 0, mi = 0, se = 0, n = 0;
    const int lidos = std::sscanf(t.c_str(), "%d/%d/%d %d:%d:%d%n", &d, &m, &a, &h, &mi, &se, &n);
    // Day, month and year are enough, and time parts not read stay 0: "05/03/2024 14:30" gives
    // 14:30:00. An invalid_argument from De falls through to the same Erro as unreadable text.
    if (lidos >= 3) {
        try {
            return DataHora::De(a, m, d, h, mi, se);
        } catch (const std::invalid_argument&) {
        }
    }
    throw Erro("'" + t + "' não é uma data e hora válida");
}

}  // namespace

int IndiceDoCampo(const std::vector<InfoCampo>& campos, std::string_view nome) {
    // When two columns share a name, the first one wins.
    for (size_t i = 0; i < campos.size(); ++i)
        if (IguaisSemCaixa(campos[i].nome, nome)) return static_cast<int>(i);
    return -1;
}

bool Campo::EhNulo() const {
    // Tested first because without a row there is no flag byte to read.
    if (!linha_ || info_->tipo == TipoCampo::Nulo) return true;
    return linha_[info_->deslocamentoNulo] != 0;
}

Decimal Campo::ComoDecimal() const {
    if (EhNulo()) return {};
    const uint8_t* p = linha_ + info_->deslocamento;
    switch (info_->tipo) {
        // The stored integer is unscaled: 1250 with escala 2 means 12.50.
        case TipoCampo::Smallint: return {Ler<int16_t>(p), info_->escala};
        case TipoCampo::Integer: return {Ler<int32_t>(p), info_->escala};
        case TipoCampo::Bigint: return {Ler<int64_t>(p), info_->escala};
        case TipoCampo::Float:
        case TipoCampo::Double: return Decimal::DeDouble(ComoDouble(), kCasasMoeda);
        case TipoCampo::Booleano: return {*p ? 1 : 0, 0};
        // Dates and times land here as well, and their slashes and colons make LerDecimal refuse
        // them.
        default: {
            Decimal d;
            const std::string t = ComoTexto();
            if (!LerDecimal(t, d)) throw Erro("'" + t + "' não é um número válido");
            return d;
        }
    }
}

int64_t Campo::ComoInteiro() const {
    if (EhNulo()) return 0;
    switch (info_->tipo) {
        case TipoCampo::Smallint:
        case TipoCampo::Integer:
        case TipoCampo::Bigint:
        case TipoCampo::Booleano: return ComoDecimal().NaEscala(0).valor;
        case TipoCampo::Float:
        case TipoCampo::Double: return Decimal::DeDouble(ComoDouble(), 0).valor;
        case TipoCampo::Data:
        case TipoCampo::Timestamp: return ComoDataHora().Dias();
        default: {
            Decimal d;
            const std::string t = ComoTexto();
            // Stricter than for NUMERIC columns, which are rounded: the text "12,0" has one
            // decimal place and throws.
            if (!LerDecimal(t, d) || d.casas != 0) throw Erro("'" + t + "' não é um valor inteiro válido");
            return d.valor;
        }
    }
}

double Campo::ComoDouble() const {
    if (EhNulo()) return 0;
    const uint8_t* p = linha_ + info_->deslocamento;
    switch (info_->tipo) {
        case TipoCampo::Float: return Ler<float>(p);
        case TipoCampo::Double: return Ler<double>(p);
        case TipoCampo::Data:
        case TipoCampo::Hora:
        case TipoCampo::Timestamp: return ComoDataHora().Serial();
        default: return ComoDecimal().ComoDouble();
    }
}

DataHora Campo::ComoDataHora() const {
    if (EhNulo()) return {};
    const uint8_t* p = linha_ + info_->deslocamento;
    switch (info_->tipo) {
        // Day 15018 becomes 0 and 15017 becomes -1, a date before 30 Dec 1899. The 64-bit constant
        // widens the product: a day is 864,000,000 ticks, so three days would already overflow 32
        // bits.
        case TipoCampo::Data: return DataHora::DeTicks((Ler<int32_t>(p) - kDiasAte1899) * DataHora::kTicksPorDia);
        case TipoCampo::Hora: return DataHora::DeTicks(Ler<uint32_t>(p));
        case TipoCampo::Timestamp:
            // Eight bytes: the signed day number, then the unsigned ticks since midnight.
            return DataHora::DeTicks((Ler<int32_t>(p) - kDiasAte1899) * DataHora::kTicksPorDia + Ler<uint32_t>(p + 4));
        case TipoCampo::Char:
        case TipoCampo::Varchar:
        case TipoCampo::BlobTexto: return LerDataHora(ComoTexto());
        default: throw Erro("O campo '" + info_->nome + "' não é uma data e hora");
    }
}

std::string Campo::ComoTexto() const {
    if (EhNulo()) return {};
    const uint8_t* p = linha_ + info_->deslocamento;
    const auto texto = [&](std::string_view bruto) {
        // Character sets NONE/OCTETS come as raw bytes; the rest arrive as UTF-8.
        return (info_->charset == 3 || info_->charset == 4) ? std::string(bruto) : ComoUtf8(bruto);
    };
    switch (info_->tipo) {
        case TipoCampo::Char:  // already cut to its declared length when fetched
        case TipoCampo::Varchar: return texto(dona_->TextoGuardado(p));
        // The row holds only a 64-bit reference; the content belongs to the batch, so the batch
        // must still hold this row.
        case TipoCampo::BlobTexto: return ComoUtf8(dona_->BlobGuardado(Ler<uint64_t>(p)));
        case TipoCampo::Blob: return dona_->BlobGuardado(Ler<uint64_t>(p));
        case TipoCampo::Smallint:
        case TipoCampo::Integer:
        case TipoCampo::Bigint: return ComoDecimal().TextoCurto(',');
        case TipoCampo::Float:
        case TipoCampo::Double: {
            char buf[40];
            // Fifteen significant digits hide binary noise: 0.1 + 0.2 shows as 0,3. Very large
            // values come out with an exponent, such as 1e+20.
            std::snprintf(buf, sizeof buf, "%.15g", ComoDouble());
            return Substituir(buf, ".", ",");
        }
        case TipoCampo::Data: return ComoDataHora().Formatar("dd/mm/yyyy");
        case TipoCampo::Hora: return ComoDataHora().Formatar("hh:nn:ss");
        case TipoCampo::Timestamp: {
            const DataHora d = ComoDataHora();
            return d.Formatar(d.TicksDoDia() == 0 ? "dd/mm/yyyy" : "dd/mm/yyyy hh:nn:ss");
        }
        case TipoCampo::Booleano: return *p ? "True" : "False";
        case TipoCampo::Nulo: return {};
    }
    // No listed type gets here. Leaving out a default lets the compiler warn when a new TipoCampo
    // has no case.
    return {};
}

}  // namespace revorar
