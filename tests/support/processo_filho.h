#pragma once
// A program a test starts in the background (the monitor itself, or a server
// such as sshd or vsftpd), in a process group of its own, with its output
// (stdout and stderr) in a file. The destructor ends the whole group (a
// server and the sessions it forked) and waits for the program.
#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace revorar::teste {

struct OpcoesProcesso {
    std::vector<std::string> ambiente = {};  // "NAME=value", added to or replacing this process's
    std::string saida = {};                  // output file; a temporary one (removed afterwards) when empty
    int erro = -1;                           // a descriptor for its stderr instead of the output file
};

class ProcessoFilho {
public:
    using Opcoes = OpcoesProcesso;
    // argumentos[0] is the program's path.
    explicit ProcessoFilho(std::vector<std::string> argumentos, Opcoes opcoes = {});
    // The program with `ambiente` added to the environment, then its arguments.
    ProcessoFilho(const std::string& programa, std::vector<std::string> ambiente,
                  const std::vector<std::string>& argumentos = {});
    ~ProcessoFilho();
    ProcessoFilho(const ProcessoFilho&) = delete;
    ProcessoFilho& operator=(const ProcessoFilho&) = delete;

    pid_t Pid() const { return pid_; }
    bool Vivo() { return !Aguardar(0).has_value(); }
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
    bool saidaTemporaria_ = false;
    std::optional<int> status_;
};

}  // namespace revorar::teste
