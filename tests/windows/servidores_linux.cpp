/*
 * Turns the "name=value" file named by an environment variable into a map shared by the whole test
 * process. Ler loads it, and the lookups go through operator[], which Caminho follows with the
 * path conversion.
 */
#include "servidores_linux.h"

#include <memory>
#include <sstream>
#include <stdexcept>

#include "pasta_temporaria.h"
#include "platform/sistema_windows.h"
#include "processo_windows.h"

namespace revorar::teste {

const ServidoresLinux* ServidoresLinux::Ler() {
    // Initialised on the first call only; a null result is kept too, so setting the variable later
    // has no effect.
    static const std::unique_ptr<ServidoresLinux> lidos = []() -> std::unique_ptr<ServidoresLinux> {
        const std::string arquivo = win::Variavel(L"REVORAR_SERVIDORES_LINUX");
        if (arquivo.empty()) return nullptr;
        std::istringstream texto;
        try {
            texto.str(LerArquivo(CaminhoWindows(arquivo)));
        } catch (const std::exception&) {
            return nullptr;
        }
        auto s = std::make_unique<ServidoresLinux>();
        // Splits at the first '=', so "a=b=c" stores "b=c" under "a"; a repeated name keeps its
        // last value.
        for (std::string linha; std::getline(texto, linha);)
            if (const size_t igual = linha.find('='); igual != std::string::npos)
                s->valores_[linha.substr(0, igual)] = linha.substr(igual + 1);
        return s;
    }();
    return lidos.get();
}

const std::string& ServidoresLinux::operator[](const std::string& nome) const {
    const auto it = valores_.find(nome);
    if (it == valores_.end()) throw std::runtime_error("os servidores não informaram " + nome);
    return it->second;
}

std::string ServidoresLinux::Caminho(const std::string& nome) const { return CaminhoWindows((*this)[nome]); }

}  // namespace revorar::teste
