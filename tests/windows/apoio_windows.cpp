// The tests' shared helpers on Windows: the temporary folders of
// pasta_temporaria.h, and folders of its own for every test program (the
// log, the single-copy lock, the local application data), so no test
// writes into the user's, as tests/support/estado_proprio.cpp does on
// POSIX.
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include "pasta_temporaria.h"
#include "platform/arquivos.h"
#include "platform/sistema_windows.h"

namespace revorar::teste {
namespace {

std::string NovaPasta(const std::string& prefixo) {
    wchar_t base[MAX_PATH + 1];
    const DWORD n = ::GetTempPathW(MAX_PATH + 1, base);
    std::string raiz = win::Utf8(base, n);
    while (!raiz.empty() && (raiz.back() == '\\' || raiz.back() == '/')) raiz.pop_back();
    std::random_device aleatorio;
    for (int tentativa = 0; tentativa < 100; ++tentativa) {
        const std::string pasta = raiz + "\\" + prefixo + std::to_string(aleatorio());
        // CreateDirectoryW fails on a name that exists, so success means no other test or process
        // has this folder; any failure just draws another number, up to 100 times.
        if (::CreateDirectoryW(win::Largo(pasta).c_str(), nullptr)) return pasta;
    }
    throw std::runtime_error("não foi possível criar uma pasta temporária");
}

class EstadoProprio {
public:
    EstadoProprio() : raiz_(NovaPasta("revorar-usuario-")) {
        // Set in this process's environment, which the programs a test starts inherit by default.
        for (const auto& [variavel, pasta] :
             {std::pair{L"XDG_STATE_HOME", "estado"}, std::pair{L"XDG_RUNTIME_DIR", "execucao"},
              std::pair{L"LOCALAPPDATA", "local"}}) {
            const std::string caminho = raiz_ + "\\" + pasta;
            ::CreateDirectoryW(win::Largo(caminho).c_str(), nullptr);
            ::SetEnvironmentVariableW(variavel, win::Largo(caminho).c_str());
        }
    }
    ~EstadoProprio() {
        std::error_code ec;
        // The error_code form keeps a failed removal, such as a file still open, from throwing out
        // of a destructor.
        std::filesystem::remove_all(CaminhoNativo(raiz_), ec);
    }
    EstadoProprio(const EstadoProprio&) = delete;
    EstadoProprio& operator=(const EstadoProprio&) = delete;

private:
    std::string raiz_;
};

// Built during static initialization, so the variables are in place before main runs a test; its
// folder goes at program exit.
const EstadoProprio estadoProprio;

}  // namespace

PastaTemporaria::PastaTemporaria() : caminho_(NovaPasta("revorar-")) {}

PastaTemporaria::~PastaTemporaria() {
    std::error_code ec;
    std::filesystem::remove_all(CaminhoNativo(caminho_), ec);
}

// Creates missing parent folders and replaces earlier content; binary mode keeps "\n" from
// becoming CR LF.
void EscreverArquivo(const std::string& caminho, const std::string& conteudo) {
    std::filesystem::create_directories(CaminhoNativo(caminho).parent_path());
    std::ofstream f(CaminhoNativo(caminho), std::ios::binary | std::ios::trunc);
    f << conteudo;
    if (!f) throw std::runtime_error("não foi possível escrever " + caminho);
}

std::string LerArquivo(const std::string& caminho) {
    std::ifstream f(CaminhoNativo(caminho), std::ios::binary);
    if (!f) throw std::runtime_error("não foi possível ler " + caminho);
    std::stringstream s;
    // An empty file sets failbit on `s` here, yet str() still returns "", so only a failed open
    // throws.
    s << f.rdbuf();
    return s.str();
}

}  // namespace revorar::teste
