#pragma once
// Runs a shell command and collects what it printed (stdout and stderr).
#include <string>

namespace revorar::teste {

struct Saida {
    int status = -1;
    std::string texto;
};

Saida Rodar(const std::string& comando);

// Runs a Python script with the Debian interpreter that has xlrd and pyftpdlib.
Saida RodarPython(const std::string& script, const std::string& argumentos = "");

// Waits up to `segundos` until something accepts connections on the port of
// 127.0.0.1; false when nothing did.
bool EsperarPorta(int porta, int segundos);

}  // namespace revorar::teste
