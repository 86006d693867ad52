// The downloaded updater's signature check in the Windows build: a CMS
// signature made on the Linux side by a code-signing certificate of the
// tests' authority, checked against that authority's file, or against the
// system's store of trusted roots, which on Windows is Windows' own.
#include <fcntl.h>
#include <gtest/gtest.h>

#include "pasta_temporaria.h"
#include "platform/arquivos.h"
#include "platform/assinatura.h"
#include "platform/descritor.h"
#include "platform/loja_confianca.h"
#include "platform/ssl.h"
#include "servidores_linux.h"

// Windows' own after OpenSSL's, whose X509_NAME and others it redefines.
#include "platform/sistema_windows.h"
// clang-format off
#include <wincrypt.h>
// clang-format on

namespace revorar {
namespace {

class AssinaturaWindows : public ::testing::Test {
protected:
    void SetUp() override {
        s = teste::ServidoresLinux::Ler();
        if (!s) GTEST_SKIP() << "the Linux side's signature is not there (ctest's fixture Servidores.Iniciar makes it)";
        assinatura = teste::LerArquivo(s->Caminho("ASSINATURA_P7S"));
        signatario = s->operator[]("ASSINATURA_SIGNATARIO");
    }
    // The check of a copy of the signed program with `conteudo` (its own when empty).
    bool Conferir(const std::string& confianca, const std::string& quem, std::string* motivo,
                  const std::string& conteudo = "") {
        const std::string copia = pasta / "velmoraAtualizador.exe";
        teste::EscreverArquivo(copia,
                               conteudo.empty() ? teste::LerArquivo(s->Caminho("ASSINATURA_PROGRAMA")) : conteudo);
        const Descritor fd(AbrirArquivo(copia, O_RDONLY));
        return VerificarAssinatura(fd.get(), assinatura, confianca, quem, motivo);
    }

    const teste::ServidoresLinux* s = nullptr;
    teste::PastaTemporaria pasta;
    std::string assinatura, signatario;
};

TEST_F(AssinaturaWindows, ConfereComAAutoridadeDoArquivoERecusaOResto) {
    const std::string autoridade = s->Caminho("AUTORIDADE");
    std::string motivo;
    EXPECT_TRUE(Conferir(autoridade, signatario, &motivo)) << motivo;
    EXPECT_FALSE(Conferir(autoridade, "Outra Empresa", &motivo));
    EXPECT_EQ(motivo, "o signatário \"" + signatario + "\" não é o esperado");
    EXPECT_FALSE(Conferir(autoridade, signatario, &motivo, "MZ outro programa"));
    EXPECT_TRUE(motivo.starts_with("a assinatura não confere com o arquivo ou com a lista de confiança")) << motivo;
    EXPECT_FALSE(Conferir(autoridade, "", &motivo));
    EXPECT_EQ(motivo, "nenhum signatário esperado foi configurado");
}

// The system's store is Windows' trusted roots, which OpenSSL does not
// read by itself (its default paths are empty there). Wine's root store is
// its read-only copy of the host's roots, where the tests' authority cannot
// be added: shown here is that the roots are loaded, and that a signature
// whose authority is not among them is refused.
TEST_F(AssinaturaWindows, ConfereComAsRaizesConfiaveisDoWindows) {
    const ssl::LojaX509 loja(X509_STORE_new());
    ASSERT_TRUE(CarregarLojaDoSistema(loja.get()));
    const HCERTSTORE raizes = ::CertOpenSystemStoreW(0, L"ROOT");
    ASSERT_NE(raizes, nullptr);
    int noWindows = 0;
    for (PCCERT_CONTEXT c = ::CertEnumCertificatesInStore(raizes, nullptr); c;
         c = ::CertEnumCertificatesInStore(raizes, c))
        ++noWindows;
    ::CertCloseStore(raizes, 0);
    EXPECT_GT(noWindows, 0);
    EXPECT_EQ(sk_X509_OBJECT_num(X509_STORE_get0_objects(loja.get())), noWindows);

    std::string motivo;
    EXPECT_FALSE(Conferir("", signatario, &motivo));
    EXPECT_TRUE(motivo.starts_with("a assinatura não confere com o arquivo ou com a lista de confiança")) << motivo;
}

}  // namespace
}  // namespace revorar
