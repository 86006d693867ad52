// The desktop shortcut on Windows: a real shell link, read back through the
// shell's own interface.
#include <gtest/gtest.h>

#include "pasta_temporaria.h"
#include "platform/area_trabalho.h"
#include "platform/sistema_windows.h"

namespace revorar {
namespace {

// Writes a shortcut with GravarLancador and reads its target and description back through COM, so
// the check rests on what the shell understands of the file. The test makes the target first,
// writes the link, looks at its first bytes and then loads it through LerAtalho; a second write to
// the same path must win over the first. A step that fails in LerAtalho leaves its field empty, so
// a bad link shows up as a failed comparison.
struct Lido {
    std::string alvo, descricao;
};

Lido LerAtalho(const std::string& arquivo) {
    Lido r;
    ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    IShellLinkW* link = nullptr;
    IPersistFile* persistente = nullptr;
    // The chain stops at the first failure, so neither pointer is used before the call that fills
    // it has succeeded.
    if (SUCCEEDED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                     reinterpret_cast<void**>(&link))) &&
        SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&persistente))) &&
        SUCCEEDED(persistente->Load(win::Largo(arquivo).c_str(), STGM_READ))) {
        wchar_t buf[MAX_PATH] = L"";
        if (SUCCEEDED(link->GetPath(buf, MAX_PATH, nullptr, 0))) r.alvo = win::Utf8(buf);
        if (SUCCEEDED(link->GetDescription(buf, MAX_PATH))) r.descricao = win::Utf8(buf);
    }
    // Both interfaces are released before CoUninitialize, which may unload the code behind them.
    if (persistente) persistente->Release();
    if (link) link->Release();
    ::CoUninitialize();
    return r;
}

TEST(AtalhoWindows, LinkDoShellComAlvoEDescricao) {
    EXPECT_STREQ(kExtensaoAtalho, ".lnk");
    EXPECT_FALSE(PastaAreaTrabalhoUsuario().empty());
    teste::PastaTemporaria pasta;
    const std::string alvo = pasta.Caminho() + "\\Programas ERP\\velmoraEmpresa4.exe";
    teste::EscreverArquivo(alvo, "MZ");
    const std::string atalho = pasta / "Novo velmoraEmpresa4.lnk";
    ASSERT_TRUE(GravarLancador(atalho, alvo, "velmoraEmpresa4"));
    const std::string bytes = teste::LerArquivo(atalho);
    ASSERT_GE(bytes.size(), 4u);
    // The explicit length keeps the three zero bytes; without it the string would end after the
    // first byte.
    EXPECT_EQ(bytes.substr(0, 4), std::string("\x4c\x00\x00\x00", 4));  // a shell link's header size
    const Lido lido = LerAtalho(atalho);
    EXPECT_EQ(lido.descricao, "velmoraEmpresa4");
    EXPECT_EQ(lido.alvo, alvo);
    // Replaced, not refused.
    ASSERT_TRUE(GravarLancador(atalho, alvo, "outra"));
    EXPECT_EQ(LerAtalho(atalho).descricao, "outra");
}

}  // namespace
}  // namespace revorar
