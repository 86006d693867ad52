#include "processo.h"

#include <sys/wait.h>

#include <cstdio>

#include "pasta_temporaria.h"

namespace revorar::teste {

Saida Rodar(const std::string& comando) {
    Saida s;
    FILE* p = popen((comando + " 2>&1").c_str(), "r");
    if (!p) return s;
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) s.texto.append(buf, n);
    const int st = pclose(p);
    s.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return s;
}

Saida RodarPython(const std::string& script, const std::string& argumentos) {
    PastaTemporaria pasta;
    const std::string arquivo = pasta / "script.py";
    EscreverArquivo(arquivo, script);
    return Rodar(std::string(REVORAR_PYTHON) + " '" + arquivo + "' " + argumentos);
}

}  // namespace revorar::teste
