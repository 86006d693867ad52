#pragma once
// Runs a shell command and collects what it printed (stdout and stderr);
// starts a server process of a test and ends it with the test.
#include <sys/types.h>

#include <string>
#include <vector>

namespace revorar::teste {

struct Saida {
    int status = -1;
    std::string texto;
};

Saida Rodar(const std::string& comando);

// Runs a Python script with the Debian interpreter that has xlrd and pyftpdlib.
Saida RodarPython(const std::string& script, const std::string& argumentos = "");

// A program started in a process group of its own, its output going to
// `saida`. The destructor ends the whole group (a server and the sessions
// it forked) and waits for the program.
class ProcessoFilho {
public:
    ProcessoFilho(const std::vector<std::string>& argumentos, const std::string& saida);
    ~ProcessoFilho();
    ProcessoFilho(const ProcessoFilho&) = delete;
    ProcessoFilho& operator=(const ProcessoFilho&) = delete;
    pid_t Pid() const { return pid_; }
    // Still running.
    bool Vivo();

private:
    pid_t pid_ = -1;
};

// Waits up to `segundos` until something accepts connections on the port of
// 127.0.0.1; false when nothing did.
bool EsperarPorta(int porta, int segundos);

}  // namespace revorar::teste

#include <sys/types.h>

#include <optional>
#include <vector>

namespace revorar::teste {

// A program started in the background with its own environment, its output
// (stdout and stderr) going to a file; killed at destruction if still running.
class ProcessoFilho {
public:
    // `ambiente`: "NAME=value" entries added to this process's environment.
    ProcessoFilho(const std::string& programa, const std::vector<std::string>& ambiente,
                  const std::vector<std::string>& argumentos = {});
    ~ProcessoFilho();
    ProcessoFilho(const ProcessoFilho&) = delete;
    ProcessoFilho& operator=(const ProcessoFilho&) = delete;

    pid_t Pid() const { return pid_; }
    void Sinal(int sinal) const;
    // The exit status once it ended within `segundos` (-1: ended by a
    // signal), nothing when it still runs.
    std::optional<int> Aguardar(double segundos);
    // Everything it printed so far.
    std::string Saida() const;
    // Waits up to `segundos` for `trecho` to appear in its output.
    bool EsperarTexto(const std::string& trecho, double segundos) const;

private:
    pid_t pid_ = -1;
    std::string arquivoSaida_;
    std::optional<int> status_;
};

}  // namespace revorar::teste
