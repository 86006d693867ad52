#pragma once
// The installation's settings: the one table of every environment variable
// the monitor reads (name, default, meaning), from which --ajuda and
// docs/settings.md are made, and the values the program reads from it once,
// at its start. The folders of the desktop's conventions (XDG_STATE_HOME,
// XDG_RUNTIME_DIR, HOME) are read by platform/ where they are used; the
// table lists them so the help names them too.
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace revorar {

struct DefinicaoAjuste {
    std::string_view nome;
    std::string_view secao;      // the heading of --ajuda it is listed under
    std::string_view padrao;     // the default as --ajuda says it; a number for numbers
    std::string_view ajuda;      // what it means, for --ajuda (Portuguese)
    std::string_view padraoDoc;  // the default, for docs/settings.md (English)
    std::string_view doc;        // what it means, for docs/settings.md
    // A number's accepted range; a text when both are 0.
    long minimo = 0;
    long maximo = 0;

    bool Numero() const { return minimo != 0 || maximo != 0; }
};

// In the order --ajuda and docs/settings.md list them.
std::span<const DefinicaoAjuste> TabelaAjustes();
// The row of `nome`; a name the table lacks is a fault of the program
// (std::logic_error), never a setting quietly read from nowhere.
const DefinicaoAjuste& DefinicaoDe(std::string_view nome);

// The values of the table's variables at one moment.
class Ajustes {
public:
    static Ajustes DoAmbiente();
    // For tests: these values and no others.
    static Ajustes De(std::map<std::string, std::string, std::less<>> valores);

    // Its text when set, even empty; nothing when unset.
    std::optional<std::string> Valor(std::string_view nome) const;
    // Its text, empty when unset.
    std::string Texto(std::string_view nome) const;
    // A number of the table: its value, or the table's default when unset,
    // empty or refused (not a whole number within the row's range).
    long Numero(std::string_view nome) const;
    // Why a number was refused, in the words the log shows; nothing when accepted.
    std::optional<std::string> Recusa(std::string_view nome) const;
    // Those of every number of the table.
    std::vector<std::string> Recusas() const;

private:
    std::map<std::string, std::string, std::less<>> valores_;
};

// The program takes its settings once, at its start. Until it has, a read
// goes to the environment as it is then (a library used by tests or tools).
void FixarAjustes(Ajustes ajustes);
std::optional<std::string> Ajuste(std::string_view nome);
std::string TextoAjuste(std::string_view nome);
long NumeroAjuste(std::string_view nome);

}  // namespace revorar
