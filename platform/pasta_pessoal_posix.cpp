/*
 * Looks up the home folder in the environment, then by the real user id; an empty HOME counts as
 * unset.
 */
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/pasta_pessoal.h"

namespace revorar {

std::string PastaPessoal() {
    if (const char* h = std::getenv("HOME"); h && *h) return h;
    struct passwd pw {};
    struct passwd* achado = nullptr;
    char buffer[4096];
    // pw_dir points into the local buffer; the returned string copies it in time.
    if (getpwuid_r(getuid(), &pw, buffer, sizeof buffer, &achado) == 0 && achado && pw.pw_dir) return pw.pw_dir;
    return {};
}

}  // namespace revorar
