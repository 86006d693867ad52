#include <vector>

#include "platform/sistema_windows.h"
#include "platform/variavel_ambiente.h"

namespace revorar {

std::optional<std::string> VariavelAmbiente(const std::string& nome) {
    const std::wstring largo = win::Largo(nome);
    // The size asked counts the terminating null: 1 for a variable set empty, 0 for none.
    const DWORD n = ::GetEnvironmentVariableW(largo.c_str(), nullptr, 0);
    if (n == 0) return std::nullopt;
    std::vector<wchar_t> valor(n);
    const DWORD k = ::GetEnvironmentVariableW(largo.c_str(), valor.data(), n);
    if (k >= n) return std::nullopt;  // changed meanwhile
    return win::Utf8(valor.data(), k);
}

}  // namespace revorar
