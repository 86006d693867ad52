/*
 * Finds the running executable through /proc and tells regular files from folders with stat, which
 * follows symbolic links.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/programa.h"

namespace revorar {

std::string CaminhoProgramaDoSistema() {
    std::vector<char> buf(4096);
    const ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size() - 1);
    // readlink writes no terminating zero, so the string takes its length from `n`; a failure
    // gives an empty path.
    return n > 0 ? std::string(buf.data(), static_cast<size_t>(n)) : std::string();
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
