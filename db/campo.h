#pragma once
// One field of a fetched row, with its Firebird type, scale and nullness,
// read the way the ERP's code reads fields: NULL as integer is 0, as
// date-time is 0 (30 Dec 1899), as text is empty.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data_hora.h"
#include "platform/decimal.h"

namespace revorar {

enum class TipoCampo {
    Char,      // CHAR(n)
    Varchar,   // VARCHAR(n)
    Smallint,  // SMALLINT, and NUMERIC/DECIMAL stored in it (see escala)
    Integer,
    Bigint,
    Float,
    Double,
    Data,  // DATE
    Hora,  // TIME
    Timestamp,
    BlobTexto,  // BLOB SUB_TYPE TEXT (read whole at fetch time)
    Blob,       // other blobs, as raw bytes
    Booleano,
    Nulo,  // a bare NULL in the select list
};

struct InfoCampo {
    std::string nome;  // output name: the alias when given, case as reported
    TipoCampo tipo = TipoCampo::Nulo;
    int escala = 0;                 // decimal places of a NUMERIC/DECIMAL (0 for plain integers)
    unsigned deslocamento = 0;      // where the value lies in a stored row
    unsigned deslocamentoNulo = 0;  // where its NULL flag (one byte) lies in a stored row
    unsigned tamanho = 0;           // bytes in Firebird's output message
    unsigned charset = 0;           // Firebird character set id
    unsigned caracteres = 0;        // declared length in characters (CHAR)
};

// Index of a field by name, case-insensitive, or -1.
int IndiceDoCampo(const std::vector<InfoCampo>& campos, std::string_view nome);

class Lote;

class Campo {
public:
    // `linha`: the stored row in `dona`, or nullptr for a field that reads as NULL.
    Campo(const InfoCampo& info, const uint8_t* linha, const Lote& dona) : info_(&info), linha_(linha), dona_(&dona) {}

    const std::string& Nome() const { return info_->nome; }
    TipoCampo Tipo() const { return info_->tipo; }
    int Escala() const { return info_->escala; }
    const InfoCampo& Info() const { return *info_; }

    bool EhNulo() const;
    // Integer value; a text is parsed, a decimal rounded. Throws Erro when a
    // text does not read as an integer or a double does not fit in 64 bits.
    int64_t ComoInteiro() const;
    double ComoDouble() const;
    // Exact for integer and NUMERIC/DECIMAL fields; doubles are rounded to 4
    // places, and throw Erro when they do not fit in 64 bits at that scale.
    Decimal ComoDecimal() const;
    DataHora ComoDataHora() const;
    // Text as a user sees it: texts as stored (CHAR cut to its declared
    // length), numbers in decimal with ',' for decimals, dates dd/mm/yyyy,
    // time stamps dd/mm/yyyy hh:nn:ss (no time at midnight), times hh:nn:ss.
    std::string ComoTexto() const;

private:
    const InfoCampo* info_;
    const uint8_t* linha_;
    const Lote* dona_;
};

}  // namespace revorar
