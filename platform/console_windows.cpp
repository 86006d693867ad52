#include <cstdio>

#include "platform/console.h"
#include "platform/sistema_windows.h"

namespace revorar {
namespace {

bool SemSaida(DWORD qual) {
    const HANDLE h = ::GetStdHandle(qual);
    return h == nullptr || h == INVALID_HANDLE_VALUE;
}

}  // namespace

void UsarConsoleDoChamador() {
    // Output already redirected (a file, a pipe) stays where it goes.
    if ((SemSaida(STD_OUTPUT_HANDLE) || SemSaida(STD_ERROR_HANDLE)) && ::AttachConsole(ATTACH_PARENT_PROCESS)) {
        if (SemSaida(STD_OUTPUT_HANDLE)) std::freopen("CONOUT$", "w", stdout);
        if (SemSaida(STD_ERROR_HANDLE)) std::freopen("CONOUT$", "w", stderr);
    }
    // The program's texts are UTF-8; a console shows them as such only in this code page.
    ::SetConsoleOutputCP(CP_UTF8);
}

}  // namespace revorar
