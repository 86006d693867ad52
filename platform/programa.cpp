/*
 * Finds the running program's path and takes paths apart. A non-empty path set by
 * DefinirCaminhoPrograma wins over the /proc link, and PastaPrograma follows it too, since it asks
 * CaminhoPrograma.
 */
#include "platform/programa.h"

#include <sys/stat.h>
#include <unistd.h>

#include <mutex>
#include <vector>

namespace revorar {
namespace {
std::mutex g_trava;
std::string g_caminho;
}  // namespace

std::string CaminhoPrograma() {
    {
        std::lock_guard lock(g_trava);
        if (!g_caminho.empty()) return g_caminho;
    }
    std::vector<char> buf(4096);
    // readlink writes no terminating zero, so the count it returns gives the string its length; a
    // failure (-1) yields an empty path.
    const ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size() - 1);
    return n > 0 ? std::string(buf.data(), static_cast<size_t>(n)) : std::string();
}

void DefinirCaminhoPrograma(const std::string& caminho) {
    std::lock_guard lock(g_trava);
    g_caminho = caminho;
}

std::string PastaPrograma() { return PastaDe(CaminhoPrograma()); }

std::string PastaDe(const std::string& caminho) {
    const auto p = caminho.find_last_of(kSeparador);
    // A file right under the root ("/a") gives an empty folder, the same as a name without a
    // separator.
    return p == std::string::npos ? std::string() : caminho.substr(0, p);
}

std::string NomeDe(const std::string& caminho) {
    const auto p = caminho.find_last_of(kSeparador);
    return p == std::string::npos ? caminho : caminho.substr(p + 1);
}

bool ArquivoExiste(const std::string& caminho) {
    struct stat st {};
    return !caminho.empty() && ::stat(caminho.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool PastaExiste(const std::string& caminho) {
    struct stat st {};
    return !caminho.empty() && ::stat(caminho.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace revorar
