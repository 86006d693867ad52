#include <memory>

#include "platform/arquivo_secreto.h"
#include "platform/erro.h"
#include "platform/sistema_windows.h"
#include "platform/texto.h"

namespace revorar {
namespace {

// A password is short; a file longer than this is not a password file.
constexpr DWORD kTamanhoMaximo = 64 * 1024;

struct LiberaLocal {
    void operator()(void* p) const { ::LocalFree(p); }
};

// The SID of the user the process runs as, in the token's own buffer.
std::unique_ptr<char[]> UsuarioDoProcesso() {
    HANDLE t = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &t)) return nullptr;
    const win::Handle token(t);
    DWORD n = 0;
    ::GetTokenInformation(token.get(), TokenUser, nullptr, 0, &n);
    auto buf = std::make_unique<char[]>(n);
    if (!::GetTokenInformation(token.get(), TokenUser, buf.get(), n, &n)) return nullptr;
    return buf;
}

std::string TextoSid(PSID sid) {
    wchar_t* texto = nullptr;
    if (!::ConvertSidToStringSidW(sid, &texto)) return "?";
    const std::unique_ptr<void, LiberaLocal> dono(texto);
    return win::Utf8(texto);
}

// The accounts that may hold a user's private file besides the user: the
// system and the machine's administrators, as Windows grants them on every
// file of a profile.
bool DaCasa(PSID sid, PSID usuario) {
    if (::EqualSid(sid, usuario)) return true;
    for (const WELL_KNOWN_SID_TYPE tipo : {WinLocalSystemSid, WinBuiltinAdministratorsSid}) {
        BYTE buf[SECURITY_MAX_SID_SIZE];
        DWORD n = sizeof buf;
        if (::CreateWellKnownSid(tipo, nullptr, buf, &n) && ::EqualSid(sid, buf)) return true;
    }
    return false;
}

// The owner must be the user, and no entry of the access list may let
// anyone else in: the Windows meaning of a file of mode 0600.
void ConferirAcesso(HANDLE h, const std::string& caminho) {
    PSID dono = nullptr;
    PACL lista = nullptr;
    PSECURITY_DESCRIPTOR descritor = nullptr;
    const DWORD r = ::GetSecurityInfo(h, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &dono,
                                      nullptr, &lista, nullptr, &descritor);
    if (r != ERROR_SUCCESS) throw Erro("as permissões do arquivo não puderam ser lidas" + Detalhe(win::TextoErro(r)));
    const std::unique_ptr<void, LiberaLocal> libera(descritor);
    const auto usuario = UsuarioDoProcesso();
    if (!usuario) throw Erro("o usuário que executa o monitor não pôde ser identificado");
    PSID eu = reinterpret_cast<TOKEN_USER*>(usuario.get())->User.Sid;
    if (!dono || !DaCasa(dono, eu))
        throw Erro("o arquivo não pertence ao usuário que executa o monitor (dono: " +
                   (dono ? TextoSid(dono) : std::string("nenhum")) + "; usuário: " + TextoSid(eu) + ")");
    const std::string comando = "\nicacls \"" + caminho + "\" /inheritance:r /grant:r \"%USERNAME%:F\"";
    if (!lista)
        throw Erro(
            "o arquivo pode ser acessado por qualquer usuário (não tem lista de acesso); deixe-o só para o dono:" +
            comando);
    for (DWORD i = 0; i < lista->AceCount; ++i) {
        void* entrada = nullptr;
        if (!::GetAce(lista, i, &entrada)) continue;
        const auto* cabecalho = static_cast<ACE_HEADER*>(entrada);
        if (cabecalho->AceType != ACCESS_ALLOWED_ACE_TYPE) continue;
        auto* permitido = static_cast<ACCESS_ALLOWED_ACE*>(entrada);
        PSID sid = &permitido->SidStart;
        if (permitido->Mask != 0 && !DaCasa(sid, eu))
            throw Erro("o arquivo pode ser acessado por outros usuários (" + TextoSid(sid) +
                       "); deixe-o só para o dono:" + comando);
    }
}

}  // namespace

std::string LerPrimeiraLinhaSecreta(const std::string& caminho) {
    // The checks are made on the opened file itself, so it cannot be swapped
    // between the check and the read.
    const win::Handle h(::CreateFileW(win::Largo(caminho).c_str(), GENERIC_READ | READ_CONTROL, FILE_SHARE_READ,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!h) {
        const DWORD erro = ::GetLastError();
        if (erro == ERROR_FILE_NOT_FOUND || erro == ERROR_PATH_NOT_FOUND) throw Erro("o arquivo não existe");
        if (erro == ERROR_ACCESS_DENIED) throw Erro("sem permissão para ler o arquivo");
        throw Erro("o arquivo não pôde ser aberto" + Detalhe(win::TextoErro(erro)));
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (::GetFileType(h.get()) != FILE_TYPE_DISK || !::GetFileInformationByHandle(h.get(), &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        throw Erro("não é um arquivo comum");
    ConferirAcesso(h.get(), caminho);

    std::string conteudo;
    char buf[4096];
    for (;;) {
        DWORD n = 0;
        if (!::ReadFile(h.get(), buf, sizeof buf, &n, nullptr))
            throw Erro("o arquivo não pôde ser lido" + Detalhe(win::TextoErro(::GetLastError())));
        if (n == 0) break;
        conteudo.append(buf, n);
        if (conteudo.find('\n') != std::string::npos) break;
        if (conteudo.size() > kTamanhoMaximo) throw Erro("a primeira linha do arquivo é longa demais para uma senha");
    }
    const size_t fim = conteudo.find('\n');
    if (fim != std::string::npos) conteudo.resize(fim);
    if (!conteudo.empty() && conteudo.back() == '\r') conteudo.pop_back();
    return conteudo;
}

}  // namespace revorar
