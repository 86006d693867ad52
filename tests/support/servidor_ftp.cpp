/*
 * Runs the Python FTP server as a child process and reads back what clients sent it. The
 * constructor turns the options into arguments, spawns the child with its standard output on a
 * pipe, and returns once the child has printed its port there. After that the child writes the
 * commands to log_, and Comandos() and Verbos() read that file afresh on each call. The destructor
 * kills the child and reaps it.
 */
#include "servidor_ftp.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace revorar::teste {

ServidorFtp::ServidorFtp() : ServidorFtp(Opcoes{}) {}

ServidorFtp::ServidorFtp(Opcoes opcoes) : opcoes_(std::move(opcoes)) {
    raiz_ = pasta_ / "raiz";
    log_ = pasta_ / "comandos.log";
    std::filesystem::create_directories(raiz_);
    EscreverArquivo(log_, "");

    std::vector<std::string> args = {REVORAR_PYTHON, REVORAR_SERVIDOR_FTP, raiz_, opcoes_.usuario, opcoes_.senha, log_};
    if (opcoes_.semSize) args.push_back("--sem-size");
    if (opcoes_.derrubarDados) args.push_back("--derrubar-dados");
    if (opcoes_.derrubarControle) args.push_back("--derrubar-controle");
    if (opcoes_.somenteLeitura) args.push_back("--somente-leitura");
    if (!opcoes_.travar.empty()) {
        args.push_back("--travar");
        args.push_back(opcoes_.travar);
    }
    if (opcoes_.recusarSobrescrever) args.push_back("--recusar-sobrescrever");
    if (opcoes_.semRenomear) args.push_back("--sem-renomear");
    if (!opcoes_.perderResposta.empty()) {
        args.push_back("--perder-resposta");
        args.push_back(opcoes_.perderResposta);
    }
    if (opcoes_.limitarEnvio > 0) {
        args.push_back("--limitar-envio");
        args.push_back(std::to_string(opcoes_.limitarEnvio));
    }
    if (!opcoes_.certificado.empty()) {
        args.push_back("--tls");
        args.push_back(opcoes_.certificado);
        args.push_back(opcoes_.chave);
    }
    if (opcoes_.dadosMudos) args.push_back("--dados-mudos");
    if (opcoes_.calarDepoisDosDados) args.push_back("--calar-depois-dos-dados");
    if (opcoes_.semPermissaoRenomear) args.push_back("--sem-permissao-renomear");
    if (opcoes_.rntoEmUso) args.push_back("--rnto-em-uso");
    if (!opcoes_.falharRepeticao.empty()) {
        args.push_back("--falhar-repeticao");
        args.push_back(opcoes_.falharRepeticao);
    }
    // argv points into the strings of args, so args must not grow or change from here until the
    // child has been spawned.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    int tubo[2];
    if (pipe(tubo) != 0) throw std::runtime_error("pipe falhou");
    posix_spawn_file_actions_t acoes;
    posix_spawn_file_actions_init(&acoes);
    posix_spawn_file_actions_adddup2(&acoes, tubo[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&acoes, tubo[0]);
    posix_spawn_file_actions_addclose(&acoes, tubo[1]);
    const int r = posix_spawn(&pid_, argv[0], &acoes, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&acoes);
    // With the parent's copy of the write end closed, read() returns 0 once the child exits, and
    // the wait below ends early instead of lasting the whole 20 seconds.
    close(tubo[1]);
    if (r != 0) {
        close(tubo[0]);
        pid_ = -1;
        throw std::runtime_error("não foi possível iniciar o servidor FTP");
    }
    // The first line it prints is "PORTA <n>".
    std::string saida;
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The line may come in pieces, so reads are joined until a newline shows up, the pipe ends or
    // the time is over.
    while (saida.find('\n') == std::string::npos && std::chrono::steady_clock::now() < limite) {
        pollfd p{tubo[0], POLLIN, 0};
        if (poll(&p, 1, 200) <= 0) continue;
        char buf[256];
        const ssize_t n = read(tubo[0], buf, sizeof buf);
        if (n <= 0) break;
        saida.append(buf, static_cast<size_t>(n));
    }
    close(tubo[0]);
    if (saida.rfind("PORTA ", 0) != 0) {
        // The destructor does not run for an object whose constructor throws, so the child is
        // killed and reaped here.
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
        throw std::runtime_error("o servidor FTP não subiu: " + saida);
    }
    // "PORTA 40123" gives 40123: the number starts at index 6, and stoi stops at the newline after
    // it.
    porta_ = std::stoi(saida.substr(6));
}

ServidorFtp::~ServidorFtp() {
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

std::vector<std::string> ServidorFtp::Comandos(bool esperarQuit) const {
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (;;) {
        std::vector<std::string> linhas;
        std::ifstream f(log_);
        for (std::string l; std::getline(f, l);) linhas.push_back(l);
        // The last line alone is tested for QUIT; after 5 seconds the lines read so far are
        // returned without an error.
        if (!esperarQuit || (!linhas.empty() && linhas.back() == "QUIT") || std::chrono::steady_clock::now() >= limite)
            return linhas;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

std::vector<std::string> ServidorFtp::Verbos(bool esperarQuit) const {
    std::vector<std::string> r;
    // Without a space find() gives npos and the whole line is kept: "CWD relatorios" gives "CWD",
    // "QUIT" stays "QUIT".
    for (const std::string& l : Comandos(esperarQuit)) r.push_back(l.substr(0, l.find(' ')));
    return r;
}

}  // namespace revorar::teste
