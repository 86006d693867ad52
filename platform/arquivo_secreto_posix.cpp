#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/arquivo_secreto.h"
#include "platform/descritor.h"
#include "platform/erro.h"
#include "platform/texto.h"

namespace revorar {
namespace {

// A path as a shell reads it: bare when it holds only plain characters.
std::string CitadoShell(const std::string& caminho) {
    if (!caminho.empty() && caminho.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                                      "0123456789/._-+,:@") == std::string::npos)
        return caminho;
    std::string r = "'";
    for (char c : caminho) r += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return r + "'";
}

// A password is short; a file longer than this is not a password file.
constexpr size_t kTamanhoMaximo = 64 * 1024;

std::string Octal(mode_t modo) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%04o", static_cast<unsigned>(modo & 07777));
    return buf;
}

}  // namespace

std::string LerPrimeiraLinhaSecreta(const std::string& caminho) {
    // The checks are made on the opened file itself, so it cannot be swapped
    // between the check and the read. O_NONBLOCK keeps a FIFO from holding
    // the start-up; it is refused below as not a regular file.
    const Descritor fd(::open(caminho.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (fd.get() < 0) {
        const int erro = errno;
        if (erro == ENOENT) throw Erro("o arquivo não existe");
        if (erro == EACCES) throw Erro("sem permissão para ler o arquivo");
        throw Erro("o arquivo não pôde ser aberto" + DetalheSistema(erro));
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) throw Erro("o arquivo não pôde ser lido" + DetalheSistema(errno));
    if (!S_ISREG(st.st_mode)) throw Erro("não é um arquivo comum");
    if (st.st_uid != ::geteuid())
        throw Erro("o arquivo não pertence ao usuário que executa o monitor (dono: uid " + std::to_string(st.st_uid) +
                   "; usuário: uid " + std::to_string(::geteuid()) + ")");
    if (st.st_mode & (S_IRWXG | S_IRWXO))
        // The command on a line of its own, whole, as it can be pasted into a shell.
        throw Erro("o arquivo pode ser acessado pelo grupo ou por outros usuários (permissões " + Octal(st.st_mode) +
                   "); deixe-o só para o dono:\nchmod 600 " + CitadoShell(caminho));

    std::string conteudo;
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw Erro("o arquivo não pôde ser lido" + DetalheSistema(errno));
        }
        if (n == 0) break;
        conteudo.append(buf, static_cast<size_t>(n));
        if (conteudo.find('\n') != std::string::npos) break;
        if (conteudo.size() > kTamanhoMaximo) throw Erro("a primeira linha do arquivo é longa demais para uma senha");
    }
    const size_t fim = conteudo.find('\n');
    if (fim != std::string::npos) conteudo.resize(fim);
    if (!conteudo.empty() && conteudo.back() == '\r') conteudo.pop_back();
    return conteudo;
}

}  // namespace revorar
