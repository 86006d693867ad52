// The runtime folder of the single-copy lock where the session sets no
// XDG_RUNTIME_DIR: a private folder of the program's own, never one that
// another user made.
#include "platform/instancia_unica.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>

#include "pasta_temporaria.h"

namespace revorar {
namespace {

namespace fs = std::filesystem;

class PastaDeExecucao : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* v : {"XDG_RUNTIME_DIR", "TMPDIR"}) {
            const char* atual = std::getenv(v);
            antes_.emplace_back(v, atual ? std::optional<std::string>(atual) : std::nullopt);
        }
        ::unsetenv("XDG_RUNTIME_DIR");
        ::setenv("TMPDIR", tmp.Caminho().c_str(), 1);
    }
    void TearDown() override {
        for (const auto& [nome, valor] : antes_) {
            if (valor) ::setenv(nome.c_str(), valor->c_str(), 1);
            else ::unsetenv(nome.c_str());
        }
    }

    static unsigned Modo(const std::string& caminho) {
        struct stat st {};
        return ::lstat(caminho.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
    }

    teste::PastaTemporaria tmp;
    const std::string privada = tmp / ("revorar-" + std::to_string(::geteuid()));
    std::vector<std::pair<std::string, std::optional<std::string>>> antes_;
};

TEST_F(PastaDeExecucao, PastaPrivadaFeitaEUsadaPelaTrava) {
    EXPECT_EQ(PastaExecucao(), privada);
    EXPECT_EQ(Modo(privada), 0700u);
    {
        InstanciaUnica primeira("velmora Revorar OZO");
        EXPECT_TRUE(primeira.Primeira());
        EXPECT_EQ(primeira.Arquivo(), privada + "/velmora Revorar OZO.lock");
        InstanciaUnica segunda("velmora Revorar OZO");
        EXPECT_FALSE(segunda.Primeira());
    }
    InstanciaUnica depois("velmora Revorar OZO");  // the lock went with the first
    EXPECT_TRUE(depois.Primeira());

    // A folder of ours left open to others is closed again.
    ::chmod(privada.c_str(), 0755);
    EXPECT_EQ(PastaExecucao(), privada);
    EXPECT_EQ(Modo(privada), 0700u);

    // DefinirPastaExecucao hands it to everything else through the variable;
    // a variable already set is left alone.
    DefinirPastaExecucao();
    ASSERT_NE(std::getenv("XDG_RUNTIME_DIR"), nullptr);
    EXPECT_EQ(std::string(std::getenv("XDG_RUNTIME_DIR")), privada);
    ::setenv("XDG_RUNTIME_DIR", "/run/user/4242", 1);
    DefinirPastaExecucao();
    EXPECT_EQ(std::string(std::getenv("XDG_RUNTIME_DIR")), "/run/user/4242");
    EXPECT_EQ(PastaExecucao(), "/run/user/4242");
}

TEST_F(PastaDeExecucao, PastaQueNaoEDoUsuarioNaoEUsada) {
    struct Caso {
        const char* nome;
        std::function<void()> preparar;
        std::string motivo;
    };
    std::vector<Caso> casos = {
        {"ligação para outra pasta", [&] { fs::create_directory_symlink(tmp.Caminho(), privada); }, "não é uma pasta"},
    };
    if (::geteuid() == 0)  // only root can give a folder away
        casos.push_back({"de outro usuário",
                         [&] {
                             fs::create_directory(privada);
                             ASSERT_EQ(::chown(privada.c_str(), 65534, 65534), 0);
                         },
                         "pertence a outro usuário (uid 65534)"});
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        fs::remove(privada);
        c.preparar();
        std::string motivo;
        EXPECT_EQ(PastaExecucao(&motivo), "");
        EXPECT_EQ(motivo, "a pasta " + privada + " não pôde ser usada: " + c.motivo);
        InstanciaUnica guarda("velmora Revorar OZO");
        EXPECT_TRUE(guarda.Primeira());  // no guard rather than a lock in someone else's folder
        EXPECT_EQ(guarda.Arquivo(), "");
        EXPECT_FALSE(fs::exists(tmp / "velmora Revorar OZO.lock"));
        DefinirPastaExecucao();
        EXPECT_EQ(std::getenv("XDG_RUNTIME_DIR"), nullptr);
    }
}

}  // namespace
}  // namespace revorar
