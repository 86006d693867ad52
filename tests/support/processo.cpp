#include "processo.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <thread>

#include "pasta_temporaria.h"

extern char** environ;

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

ProcessoFilho::ProcessoFilho(const std::vector<std::string>& argumentos, const std::string& saida) {
    std::vector<std::string> args = argumentos;
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t acoes;
    posix_spawn_file_actions_init(&acoes);
    posix_spawn_file_actions_addopen(&acoes, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&acoes, STDOUT_FILENO, saida.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&acoes, STDOUT_FILENO, STDERR_FILENO);
    posix_spawnattr_t atributos;
    posix_spawnattr_init(&atributos);
    posix_spawnattr_setflags(&atributos, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&atributos, 0);
    const int r = posix_spawn(&pid_, argv[0], &acoes, &atributos, argv.data(), environ);
    posix_spawnattr_destroy(&atributos);
    posix_spawn_file_actions_destroy(&acoes);
    if (r != 0) {
        pid_ = -1;
        throw std::runtime_error("não foi possível iniciar " + argumentos[0]);
    }
}

bool ProcessoFilho::Vivo() { return pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0; }

ProcessoFilho::~ProcessoFilho() {
    if (pid_ <= 0) return;
    // The group is the one this object made, numbered after the program.
    kill(-pid_, SIGTERM);
    for (int i = 0; i < 50; ++i) {
        if (waitpid(pid_, nullptr, WNOHANG) != 0) {
            kill(-pid_, SIGKILL);  // sessions that outlived their server
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(-pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
}

bool EsperarPorta(int porta, int segundos) {
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(segundos);
    while (std::chrono::steady_clock::now() < limite) {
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

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string_view>
#include <sstream>
#include <thread>

namespace revorar::teste {

ProcessoFilho::ProcessoFilho(const std::string& programa, const std::vector<std::string>& ambiente,
                             const std::vector<std::string>& argumentos) {
    // Everything the child needs is built here: between fork and exec only
    // async-signal-safe calls are made.
    std::vector<std::string> env = ambiente;
    for (char** e = environ; *e; ++e) {
        const std::string_view atual(*e);
        const std::string_view nome = atual.substr(0, atual.find('='));
        bool trocada = false;
        for (const std::string& a : ambiente) trocada |= a.starts_with(std::string(nome) + "=");
        if (!trocada) env.emplace_back(atual);
    }
    std::vector<char*> envp, args{const_cast<char*>(programa.c_str())};
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    for (const std::string& a : argumentos) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    char modelo[] = "/tmp/revorar-saida-XXXXXX";
    const int fd = mkstemp(modelo);
    arquivoSaida_ = modelo;
    const int nulo = open("/dev/null", O_RDONLY | O_CLOEXEC);
    // Signals stay blocked across the fork until the child has put back the
    // default actions: a handler of this process (the Firebird client
    // installs some) must never take a signal meant for the new program.
    sigset_t todos, antes, vazio;
    sigfillset(&todos);
    sigemptyset(&vazio);
    pthread_sigmask(SIG_SETMASK, &todos, &antes);
    pid_ = fork();
    if (pid_ == 0) {
        setpgid(0, 0);
        for (int s = 1; s < NSIG; ++s) signal(s, SIG_DFL);
        sigprocmask(SIG_SETMASK, &vazio, nullptr);
        dup2(fd, 1);
        dup2(fd, 2);
        dup2(nulo, 0);
        execve(programa.c_str(), args.data(), envp.data());
        _exit(127);
    }
    pthread_sigmask(SIG_SETMASK, &antes, nullptr);
    close(fd);
    close(nulo);
}

ProcessoFilho::~ProcessoFilho() {
    if (!status_ && pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    std::remove(arquivoSaida_.c_str());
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
