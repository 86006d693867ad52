// The log file beside standard error: the same lines, one line per event
// whatever the text holds, rotated at its limit, private to the user, and a
// file that cannot be written said once without stopping the lines.
#include "platform/registro.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "pasta_temporaria.h"

namespace revorar {
namespace {

namespace fs = std::filesystem;
using teste::LerArquivo;
using teste::PastaTemporaria;

// This process's standard error goes to a file while it lives.
class SaidaDeErro {
public:
    SaidaDeErro() : arquivo_(pasta_ / "stderr") {
        std::fflush(stderr);
        antiga_ = ::dup(2);
        const int fd = ::open(arquivo_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, 2);
        ::close(fd);
    }
    ~SaidaDeErro() {
        std::fflush(stderr);
        ::dup2(antiga_, 2);
        ::close(antiga_);
    }
    std::string Texto() const {
        std::fflush(stderr);
        return LerArquivo(arquivo_);
    }

private:
    PastaTemporaria pasta_;
    std::string arquivo_;
    int antiga_ = -1;
};

std::vector<std::string> Linhas(const std::string& texto) {
    std::vector<std::string> r;
    std::istringstream in(texto);
    for (std::string l; std::getline(in, l);) r.push_back(l);
    return r;
}

// Every test leaves the file off for the next one.
struct SemArquivoNoFim {
    ~SemArquivoNoFim() { RegistrarEmArquivo(""); }
};

TEST(ArquivoRegistro, RecebeAsMesmasLinhasDaSaidaDeErroUmaPorEvento) {
    PastaTemporaria pasta;
    const std::string caminho = pasta / "estado/velmora/velmoraRevorarOZO.log";
    SemArquivoNoFim fim;
    SaidaDeErro erro;
    RegistrarEmArquivo(caminho);
    Registrar("Monitoramento iniciado");
    // A Firebird message, as the database hands it, with a tab and a CR LF.
    Registrar("Relatório 'Vendas': Dynamic SQL Error\n-SQL error code = -104\r\n-Token unknown\t- line 1\r");
    RegistrarEmArquivo("");
    Registrar("depois do arquivo");

    const std::vector<std::string> noArquivo = Linhas(LerArquivo(caminho));
    const std::vector<std::string> naSaida = Linhas(erro.Texto());
    ASSERT_EQ(noArquivo.size(), 2u);
    ASSERT_EQ(naSaida.size(), 3u);
    EXPECT_EQ(noArquivo[0], naSaida[0]);
    EXPECT_EQ(noArquivo[1], naSaida[1]);
    EXPECT_TRUE(noArquivo[1].ends_with(
        " Relatório 'Vendas': Dynamic SQL Error -SQL error code = -104 -Token unknown?- line 1 "))
        << noArquivo[1];
    EXPECT_EQ(noArquivo[0].size(), std::string("2024-03-21 09:05:07 Monitoramento iniciado").size());

    struct stat st {};
    ASSERT_EQ(::stat(caminho.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat((pasta / "estado/velmora").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(ArquivoRegistro, GiraNoLimiteEGuardaOsMaisNovos) {
    PastaTemporaria pasta;
    const std::string caminho = pasta / "velmoraRevorarOZO.log";
    SemArquivoNoFim fim;
    SaidaDeErro erro;
    constexpr int kLimite = 300;
    RegistrarEmArquivo(caminho, kLimite, 3);
    for (int i = 0; i < 60; ++i) Registrar("linha " + std::to_string(100 + i) + " do registro");

    EXPECT_FALSE(fs::exists(caminho + ".4"));
    std::vector<std::string> todas;
    for (const std::string& nome : {caminho + ".3", caminho + ".2", caminho + ".1", caminho}) {
        ASSERT_TRUE(fs::exists(nome)) << nome;
        EXPECT_LE(fs::file_size(nome), static_cast<uintmax_t>(kLimite)) << nome;
        const std::string texto = LerArquivo(nome);
        ASSERT_FALSE(texto.empty()) << nome;
        EXPECT_EQ(texto.back(), '\n') << nome;  // whole lines only
        for (const std::string& l : Linhas(texto)) todas.push_back(l);
    }
    // The newest lines, in order, with none missing between the files.
    const std::vector<std::string> saida = Linhas(erro.Texto());
    ASSERT_EQ(saida.size(), 60u);
    ASSERT_LT(todas.size(), saida.size());
    EXPECT_EQ(todas, std::vector<std::string>(saida.end() - static_cast<long>(todas.size()), saida.end()));
}

TEST(ArquivoRegistro, ArquivoQueNaoPodeSerGravadoEDitoUmaVezEAsLinhasSeguem) {
    PastaTemporaria pasta;
    teste::EscreverArquivo(pasta / "estado", "um arquivo onde devia haver uma pasta");
    SemArquivoNoFim fim;
    SaidaDeErro erro;
    RegistrarEmArquivo(pasta / "estado/velmora/velmoraRevorarOZO.log");
    for (int i = 0; i < 3; ++i) Registrar("evento " + std::to_string(i));

    const std::vector<std::string> saida = Linhas(erro.Texto());
    ASSERT_EQ(saida.size(), 4u) << erro.Texto();
    EXPECT_TRUE(saida[0].ends_with(" evento 0"));
    EXPECT_NE(saida[1].find("O arquivo de registro não pode ser gravado: a pasta " + pasta / "estado/velmora" +
                            " não pôde ser criada (detalhe: "),
              std::string::npos)
        << saida[1];
    EXPECT_TRUE(saida[2].ends_with(" evento 1"));
    EXPECT_TRUE(saida[3].ends_with(" evento 2"));
}

// Standard error is a full pipe nobody reads: logging goes on at once, the
// file gets every line, and once the pipe is read again it says how many
// lines it could not take.
TEST(ArquivoRegistro, SaidaDeErroParadaNaoPrendeQuemRegistra) {
    PastaTemporaria pasta;
    const std::string caminho = pasta / "velmoraRevorarOZO.log";
    SemArquivoNoFim fim;
    int canal[2];
    ASSERT_EQ(::pipe2(canal, O_CLOEXEC | O_NONBLOCK), 0);
    while (::write(canal[1], "x", 1) > 0) {
    }
    ASSERT_EQ(::fcntl(canal[1], F_SETFL, 0), 0);  // writes to it block from now on
    std::fflush(stderr);
    const int antiga = ::dup(2);
    ::dup2(canal[1], 2);
    RegistrarEmArquivo(caminho);
    constexpr int kLinhas = 3000;  // more than the stalled destination keeps
    const auto comeco = std::chrono::steady_clock::now();
    for (int i = 0; i < kLinhas; ++i) Registrar("linha " + std::to_string(i));
    const auto gasto = std::chrono::steady_clock::now() - comeco;
    EXPECT_LT(gasto, std::chrono::seconds(5));  // not held by the pipe (only a bound against a hang)
    EXPECT_FALSE(EsvaziarRegistro(std::chrono::milliseconds(300)));  // standard error still holds lines

    // The pipe is read again: what it holds goes out, then a note of the rest.
    ::fcntl(canal[0], F_SETFL, 0);
    std::string lido;
    std::thread leitor([&] {
        char b[65536];
        for (ssize_t n; (n = ::read(canal[0], b, sizeof b)) > 0;) lido.append(b, static_cast<size_t>(n));
    });
    EXPECT_TRUE(EsvaziarRegistro(std::chrono::seconds(5)));
    Registrar("depois");
    ::dup2(antiga, 2);
    ::close(antiga);
    ::close(canal[1]);
    leitor.join();
    ::close(canal[0]);

    const std::vector<std::string> noArquivo = Linhas(LerArquivo(caminho));
    ASSERT_EQ(noArquivo.size(), static_cast<size_t>(kLinhas + 1));
    EXPECT_TRUE(noArquivo.back().ends_with(" depois"));
    EXPECT_NE(lido.find("linhas do registro não foram gravadas aqui: a saída não as aceitava\n"), std::string::npos);
    EXPECT_TRUE(lido.ends_with(" depois\n")) << lido.substr(lido.size() > 200 ? lido.size() - 200 : 0);
}

TEST(ArquivoRegistro, CaminhoSegueXdgStateHomeOuAPastaPessoal) {
    const std::string antesEstado = std::getenv("XDG_STATE_HOME") ? std::getenv("XDG_STATE_HOME") : "";
    const std::string antesHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    struct Caso {
        const char* estado;  // null: unset
        const char* esperado;
    } casos[] = {
        {"/var/estado", "/var/estado/velmora/velmoraRevorarOZO.log"},
        {"/var/estado/", "/var/estado/velmora/velmoraRevorarOZO.log"},
        {nullptr, "/home/ana/.local/state/velmora/velmoraRevorarOZO.log"},
        {"", "/home/ana/.local/state/velmora/velmoraRevorarOZO.log"},
        {"relativo", "/home/ana/.local/state/velmora/velmoraRevorarOZO.log"},  // not absolute: ignored
    };
    setenv("HOME", "/home/ana", 1);
    for (const Caso& c : casos) {
        if (c.estado) setenv("XDG_STATE_HOME", c.estado, 1);
        else unsetenv("XDG_STATE_HOME");
        EXPECT_EQ(CaminhoArquivoRegistro(), c.esperado) << (c.estado ? c.estado : "(unset)");
    }
    setenv("HOME", antesHome.c_str(), 1);
    if (antesEstado.empty()) unsetenv("XDG_STATE_HOME");
    else setenv("XDG_STATE_HOME", antesEstado.c_str(), 1);
}

}  // namespace
}  // namespace revorar
