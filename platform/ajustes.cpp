/*
 * Reads settings by name and checks each name against the table, so a misspelled one throws
 * instead of looking unset. Values come from the set that FixarAjustes stored under `trava`, or
 * from a fresh reading of the environment while none is stored. Numbers are parsed against their
 * row's range and fall back to its default; Recusa words the refusal of one that was set but not
 * accepted.
 */
#include "platform/ajustes.h"

#include <memory>
#include <mutex>
#include <stdexcept>

#include "platform/texto.h"
#include "platform/variavel_ambiente.h"

namespace revorar {
namespace {

std::mutex trava;
std::unique_ptr<const Ajustes> fixados;  // under `trava`

std::optional<long> LerNumero(const std::string& texto, const DefinicaoAjuste& d) {
    char* fim = nullptr;
    const long v = std::strtol(texto.c_str(), &fim, 10);
    // strtol stops at the first character it cannot use, so "12x" leaves `fim` on the x and is
    // refused.
    if (texto.empty() || *fim != '\0' || v < d.minimo || v > d.maximo) return std::nullopt;
    return v;
}

long Padrao(const DefinicaoAjuste& d) { return std::strtol(std::string(d.padrao).c_str(), nullptr, 10); }

// `f` may run with `trava` held, so it must not call Ajuste, TextoAjuste or NumeroAjuste, which
// would lock it again. The lambdas below return copies, so nothing points into `fixados` once the
// lock is gone.
template <typename F>
auto ComAjustes(F&& f) {
    {
        std::lock_guard lock(trava);
        if (fixados) return f(*fixados);
    }
    return f(Ajustes::DoAmbiente());
}

}  // namespace

const DefinicaoAjuste& DefinicaoDe(std::string_view nome) {
    for (const DefinicaoAjuste& d : TabelaAjustes())
        if (d.nome == nome) return d;
    throw std::logic_error("ajuste fora da tabela: " + std::string(nome));
}

Ajustes Ajustes::DoAmbiente() {
    Ajustes a;
    for (const DefinicaoAjuste& d : TabelaAjustes())
        if (std::optional<std::string> v = VariavelAmbiente(std::string(d.nome))) a.valores_.emplace(d.nome, *v);
    return a;
}

Ajustes Ajustes::De(std::map<std::string, std::string, std::less<>> valores) {
    // Called for its throw alone: an unknown name ends the call before the values are taken.
    for (const auto& [nome, valor] : valores) DefinicaoDe(nome);
    Ajustes a;
    a.valores_ = std::move(valores);
    return a;
}

std::optional<std::string> Ajustes::Valor(std::string_view nome) const {
    DefinicaoDe(nome);
    const auto it = valores_.find(nome);
    if (it == valores_.end()) return std::nullopt;
    return it->second;
}

std::string Ajustes::Texto(std::string_view nome) const { return Valor(nome).value_or(""); }

long Ajustes::Numero(std::string_view nome) const {
    const DefinicaoAjuste& d = DefinicaoDe(nome);
    if (!d.Numero()) throw std::logic_error("ajuste que não é número: " + std::string(nome));
    const std::string texto = Aparar(Texto(nome));
    return LerNumero(texto, d).value_or(Padrao(d));
}

std::optional<std::string> Ajustes::Recusa(std::string_view nome) const {
    const DefinicaoAjuste& d = DefinicaoDe(nome);
    const std::string texto = Aparar(Texto(nome));
    // The optional is tested for presence, so an accepted 0 is not reported; an unset or blank
    // number takes the default silently.
    if (!d.Numero() || texto.empty() || LerNumero(texto, d)) return std::nullopt;
    return std::string(nome) + " recusado ('" + texto + "' não é um número válido); usando " + std::string(d.padrao);
}

std::vector<std::string> Ajustes::Recusas() const {
    std::vector<std::string> r;
    for (const DefinicaoAjuste& d : TabelaAjustes())
        if (auto recusa = Recusa(d.nome)) r.push_back(std::move(*recusa));
    return r;
}

void FixarAjustes(Ajustes ajustes) {
    std::lock_guard lock(trava);
    fixados = std::make_unique<const Ajustes>(std::move(ajustes));
}

std::optional<std::string> Ajuste(std::string_view nome) {
    return ComAjustes([&](const Ajustes& a) { return a.Valor(nome); });
}

std::string TextoAjuste(std::string_view nome) {
    return ComAjustes([&](const Ajustes& a) { return a.Texto(nome); });
}

long NumeroAjuste(std::string_view nome) {
    return ComAjustes([&](const Ajustes& a) { return a.Numero(nome); });
}

}  // namespace revorar
