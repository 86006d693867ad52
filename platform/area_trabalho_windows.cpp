/*
 * Asks the shell for the desktop folder and writes shortcuts through its COM objects.
 * GravarLancador fills a shell link in memory, then saves it through the same object's
 * IPersistFile interface; a failed step returns false.
 */
#include "platform/area_trabalho.h"
#include "platform/sistema_windows.h"

namespace revorar {
namespace {

// COM for the calls on this thread; left as it was found. A thread that
// already has it (the window's) keeps its own.
class Com {
public:
    Com() : r_(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
    ~Com() {
        // S_FALSE, given when COM was already started on this thread, counts as success and needs
        // its own CoUninitialize; a failed start must not be paired with one.
        if (SUCCEEDED(r_)) ::CoUninitialize();
    }
    Com(const Com&) = delete;
    Com& operator=(const Com&) = delete;

private:
    HRESULT r_;
};

template <typename T>
class Interface {
public:
    Interface() = default;
    ~Interface() {
        if (p_) p_->Release();
    }
    Interface(const Interface&) = delete;
    Interface& operator=(const Interface&) = delete;
    // Hands out the slot for a call to fill. It does not release a pointer already held, so use it
    // only while empty.
    T** operator&() { return &p_; }
    T* operator->() const { return p_; }
    T* get() const { return p_; }

private:
    T* p_ = nullptr;
};

}  // namespace

std::string PastaAreaTrabalhoUsuario() {
    wchar_t caminho[MAX_PATH] = L"";
    if (FAILED(::SHGetFolderPathW(nullptr, CSIDL_DESKTOPDIRECTORY, nullptr, SHGFP_TYPE_CURRENT, caminho))) return {};
    std::string pasta = win::Utf8(caminho);
    while (pasta.size() > 3 && (pasta.back() == '\\' || pasta.back() == '/')) pasta.pop_back();
    return pasta;
}

bool GravarLancador(const std::string& arquivo, const std::string& alvo, const std::string& descricao) {
    // Declared first so that it is destroyed last, after both interfaces are released.
    const Com com;
    Interface<IShellLinkW> link;
    if (FAILED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                  reinterpret_cast<void**>(&link))))
        return false;
    Interface<IPersistFile> arquivoLink;
    if (FAILED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&arquivoLink)))) return false;
    if (FAILED(link->SetDescription(win::Largo(descricao).c_str())) || FAILED(link->SetPath(win::Largo(alvo).c_str())))
        return false;
    // Saved without becoming the object's current file.
    return SUCCEEDED(arquivoLink->Save(win::Largo(arquivo).c_str(), FALSE));
}

}  // namespace revorar
