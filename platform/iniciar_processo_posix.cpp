#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <iterator>

#include "platform/descritor.h"
#include "platform/iniciar_processo.h"

namespace revorar {

bool IniciarDestacado(const std::string& programa, const std::vector<std::string>& argumentos) {
    // Everything the children need is built before fork: after it only
    // async-signal-safe calls are allowed.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(programa.c_str()));
    for (const auto& a : argumentos) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (char** e = environ; *e; ++e) {
        const std::string_view entrada(*e);
        const std::string_view nome = entrada.substr(0, entrada.find('='));
        if (std::find(std::begin(kVariaveisDaSenha), std::end(kVariaveisDaSenha), nome) == std::end(kVariaveisDaSenha))
            envp.push_back(*e);
    }
    envp.push_back(nullptr);

    // The grandchild reports a failed exec through this pipe; a successful
    // exec closes it without a word.
    int canal[2];
    if (::pipe2(canal, O_CLOEXEC) != 0) return false;
    Descritor leitura(canal[0]), escrita(canal[1]);

    const pid_t filho = ::fork();
    if (filho < 0) return false;
    if (filho == 0) {
        leitura.Fechar();
        ::setsid();
        const pid_t neto = ::fork();
        if (neto != 0) ::_exit(neto < 0 ? 1 : 0);
        sigset_t nenhum;
        sigemptyset(&nenhum);
        ::sigprocmask(SIG_SETMASK, &nenhum, nullptr);
        struct sigaction padrao {};
        padrao.sa_handler = SIG_DFL;
        for (int s = 1; s < NSIG; ++s) ::sigaction(s, &padrao, nullptr);
        // Keep the standard streams and the report pipe; close the rest.
        const int relato = escrita.get();
        if (relato > 3) ::close_range(3, static_cast<unsigned>(relato) - 1, 0);
        ::close_range(static_cast<unsigned>(relato) + 1, ~0U, 0);
        ::execve(programa.c_str(), argv.data(), envp.data());
        const int erro = errno;
        [[maybe_unused]] auto n = ::write(relato, &erro, sizeof erro);
        ::_exit(127);
    }
    // Our end of the writing side must go, or the read below never ends.
    escrita.Fechar();
    int status = 0;
    while (::waitpid(filho, &status, 0) < 0 && errno == EINTR) {
    }
    int erro = 0;
    ssize_t lidos;
    while ((lidos = ::read(leitura.get(), &erro, sizeof erro)) < 0 && errno == EINTR) {
    }
    const bool intermediarioOk = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return intermediarioOk && lidos == 0;
}

bool IniciarComParametros(const std::string& programa, const std::string& parametros) {
    return IniciarDestacado(programa, SepararEmBrancos(parametros));
}

}  // namespace revorar
