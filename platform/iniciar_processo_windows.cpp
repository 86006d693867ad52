#include <iterator>
#include <optional>
#include <utility>
#include <vector>

#include "platform/iniciar_processo.h"
#include "platform/sistema_windows.h"

namespace revorar {
namespace {

// The shell gives the program this process's environment: the password's
// variables leave it for the call, and come back after.
class SemSenhaNoAmbiente {
public:
    SemSenhaNoAmbiente() {
        for (const char* nome : kVariaveisDaSenha) {
            const std::wstring largo = win::Largo(nome);
            const DWORD n = ::GetEnvironmentVariableW(largo.c_str(), nullptr, 0);
            if (n == 0) continue;
            std::vector<wchar_t> valor(n);
            ::GetEnvironmentVariableW(largo.c_str(), valor.data(), n);
            guardadas_.emplace_back(largo, std::wstring(valor.data()));
            ::SetEnvironmentVariableW(largo.c_str(), nullptr);
        }
    }
    ~SemSenhaNoAmbiente() {
        for (const auto& [nome, valor] : guardadas_) ::SetEnvironmentVariableW(nome.c_str(), valor.c_str());
    }
    SemSenhaNoAmbiente(const SemSenhaNoAmbiente&) = delete;
    SemSenhaNoAmbiente& operator=(const SemSenhaNoAmbiente&) = delete;

private:
    std::vector<std::pair<std::wstring, std::wstring>> guardadas_;
};

}  // namespace

bool IniciarComParametros(const std::string& programa, const std::string& parametros) {
    const SemSenhaNoAmbiente semSenha;
    // No working folder: the program inherits this one's current folder.
    const HINSTANCE r =
        ::ShellExecuteW(nullptr, L"open", win::Largo(programa).c_str(),
                        parametros.empty() ? nullptr : win::Largo(parametros).c_str(), nullptr, SW_SHOWNORMAL);
    // Values above 32 mean the program started.
    return reinterpret_cast<INT_PTR>(r) > 32;
}

bool IniciarDestacado(const std::string& programa, const std::vector<std::string>& argumentos) {
    std::string texto;
    for (const std::string& a : argumentos) {
        if (!texto.empty()) texto += ' ';
        texto += a.find_first_of(" \t") == std::string::npos ? a : "\"" + a + "\"";
    }
    return IniciarComParametros(programa, texto);
}

}  // namespace revorar
