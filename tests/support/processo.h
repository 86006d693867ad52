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
