/*
 * Runs shell commands to completion, runs Python source through a temporary script file, and polls
 * a loopback port until a connection succeeds.
 */
#include "processo.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "pasta_temporaria.h"

namespace revorar::teste {

Saida Rodar(const std::string& comando) {
    Saida s;
    FILE* p = popen((comando + " 2>&1").c_str(), "r");
    // The default result, status -1 with no text, stands for a failed start.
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
    // The script path is quoted but `argumentos` reaches the shell as written, so callers do their
    // own quoting. `pasta` outlives the call, which keeps the script on disk until the command
    // ends.
    return Rodar(std::string(REVORAR_PYTHON) + " '" + arquivo + "' " + argumentos);
}

bool EsperarPorta(int porta, int segundos) {
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(segundos);
    while (std::chrono::steady_clock::now() < limite) {
        // Each attempt takes a new socket, since one whose connect failed cannot portably be
        // reused.
        const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(porta));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        ::close(s);
        if (ok) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

}  // namespace revorar::teste
