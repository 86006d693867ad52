#include "processo_filho.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <thread>

extern char** environ;

namespace revorar::teste {

ProcessoFilho::ProcessoFilho(std::vector<std::string> argumentos, Opcoes opcoes) {
    // Everything the child needs is built here: between fork and exec only
    // async-signal-safe calls are made.
    std::vector<std::string> env = opcoes.ambiente;
    for (char** e = environ; *e; ++e) {
        const std::string_view atual(*e);
        const std::string nome(atual.substr(0, atual.find('=') + 1));
        bool trocada = false;
        for (const std::string& a : opcoes.ambiente) trocada |= a.starts_with(nome);
        if (!trocada) env.emplace_back(atual);
    }
    std::vector<char*> envp, argv;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    for (std::string& a : argumentos) argv.push_back(a.data());
    argv.push_back(nullptr);
    int fd = -1;
    if (opcoes.saida.empty()) {
        char modelo[] = "/tmp/revorar-saida-XXXXXX";
        fd = mkstemp(modelo);
        arquivoSaida_ = modelo;
        saidaTemporaria_ = true;
    } else {
        arquivoSaida_ = opcoes.saida;
        fd = open(arquivoSaida_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    }
    const int nulo = open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (fd < 0 || nulo < 0) throw std::runtime_error("não foi possível preparar a saída de " + argumentos[0]);
    // Signals stay blocked across the fork until the child has put back the
    // default actions: a handler of this process (the Firebird client
    // installs some) must never take a signal meant for the new program.
    sigset_t todos, antes, vazio;
    sigfillset(&todos);
    sigemptyset(&vazio);
    pthread_sigmask(SIG_SETMASK, &todos, &antes);
    const int erro = opcoes.erro >= 0 ? opcoes.erro : fd;
    pid_ = fork();
    if (pid_ == 0) {
        setpgid(0, 0);
        for (int s = 1; s < NSIG; ++s) signal(s, SIG_DFL);
        sigprocmask(SIG_SETMASK, &vazio, nullptr);
        dup2(fd, 1);
        dup2(erro, 2);
        dup2(nulo, 0);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    pthread_sigmask(SIG_SETMASK, &antes, nullptr);
    close(fd);
    close(nulo);
    if (pid_ < 0) throw std::runtime_error("não foi possível iniciar " + argumentos[0]);
    setpgid(pid_, pid_);  // also here, so the group exists before either side goes on
}

namespace {

std::vector<std::string> Linha(const std::string& programa, const std::vector<std::string>& argumentos) {
    std::vector<std::string> linha{programa};
    linha.insert(linha.end(), argumentos.begin(), argumentos.end());
    return linha;
}

}  // namespace

ProcessoFilho::ProcessoFilho(const std::string& programa, std::vector<std::string> ambiente,
                             const std::vector<std::string>& argumentos)
    : ProcessoFilho(Linha(programa, argumentos), Opcoes{.ambiente = std::move(ambiente)}) {}

ProcessoFilho::~ProcessoFilho() {
    if (pid_ > 0) {
        // The group is the one this object made, numbered after the program.
        if (!status_) {
            kill(-pid_, SIGTERM);
            Aguardar(1.0);
        }
        kill(-pid_, SIGKILL);  // what outlived it (a server's sessions)
        if (!status_) waitpid(pid_, nullptr, 0);
    }
    if (saidaTemporaria_) std::remove(arquivoSaida_.c_str());
}

void ProcessoFilho::Sinal(int sinal) const { kill(pid_, sinal); }

std::optional<int> ProcessoFilho::Aguardar(double segundos) {
    const auto fim = std::chrono::steady_clock::now() + std::chrono::duration<double>(segundos);
    while (!status_) {
        int st = 0;
        if (waitpid(pid_, &st, WNOHANG) == pid_) {
            status_ = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
            break;
        }
        if (std::chrono::steady_clock::now() >= fim) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return status_;
}

std::string ProcessoFilho::Saida() const {
    std::ifstream f(arquivoSaida_);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

bool ProcessoFilho::EsperarTexto(const std::string& trecho, double segundos) const {
    const auto fim = std::chrono::steady_clock::now() + std::chrono::duration<double>(segundos);
    while (std::chrono::steady_clock::now() < fim) {
        if (Saida().find(trecho) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

}  // namespace revorar::teste
