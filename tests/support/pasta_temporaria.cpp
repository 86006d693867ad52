/*
 * Creates a uniquely named folder that lives as long as its object, and gives tests helpers that
 * write and read files in binary mode, without newline translation.
 */
#include "pasta_temporaria.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace revorar::teste {

PastaTemporaria::PastaTemporaria() {
    const char* base = std::getenv("TMPDIR");
    // An unset or empty TMPDIR falls back to /tmp.
    std::string modelo = std::string(base && *base ? base : "/tmp") + "/revorar-XXXXXX";
    // mkdtemp overwrites the X characters in place, so it needs a writable, null-terminated copy.
    std::vector<char> buf(modelo.begin(), modelo.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) throw std::runtime_error("mkdtemp falhou");
    caminho_ = buf.data();
}

PastaTemporaria::~PastaTemporaria() {
    // With an error_code, a failed removal is ignored instead of throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(caminho_, ec);
}

void EscreverArquivo(const std::string& caminho, const std::string& conteudo) {
    std::filesystem::create_directories(std::filesystem::path(caminho).parent_path());
    std::ofstream f(caminho, std::ios::binary | std::ios::trunc);
    f << conteudo;
    if (!f) throw std::runtime_error("não foi possível escrever " + caminho);
}

std::string LerArquivo(const std::string& caminho) {
    std::ifstream f(caminho, std::ios::binary);
    if (!f) throw std::runtime_error("não foi possível ler " + caminho);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

}  // namespace revorar::teste
