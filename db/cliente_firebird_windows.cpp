#include <firebird/Interface.h>

#include "db/cliente_firebird.h"
#include "db/erro_banco.h"
#include "platform/registro.h"
#include "platform/sistema_windows.h"
#include "platform/texto.h"

namespace revorar {
namespace {

using EntradaMestre = Firebird::IMaster*(ISC_EXPORT*)();

constexpr const char* kPrecisa = "é preciso o cliente do Firebird 3 ou posterior, de 64 bits (fbclient.dll)";

[[noreturn]] void Recusar(const std::string& motivo) {
    Registrar("Cliente do Firebird: " + motivo);
    throw ErroBanco(motivo, {});
}

// Why a DLL that is there could not be loaded.
std::string PorQue(const std::string& arquivo, DWORD erro) {
    if (erro == ERROR_BAD_EXE_FORMAT)
        return arquivo + " não é uma biblioteca do Windows de 64 bits (um cliente de 32 bits?); " + kPrecisa;
    return arquivo + " não pôde ser carregado" + Detalhe(win::TextoErro(erro)) + "; " + kPrecisa;
}

}  // namespace

Firebird::IMaster* CarregarClienteFirebird(const std::string& pastaPrograma) {
    // The current folder leaves the search: a DLL planted there must not
    // stand in for the client.
    ::SetDllDirectoryW(L"");
    const std::string beside = pastaPrograma + "\\fbclient.dll";
    std::string origem = beside;
    // Its own DLLs (ICU, the C runtime) are looked for beside it.
    HMODULE cliente = ::LoadLibraryExW(win::Largo(beside).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    DWORD erro = cliente ? 0 : ::GetLastError();
    if (!cliente && (erro == ERROR_MOD_NOT_FOUND || erro == ERROR_FILE_NOT_FOUND)) {
        origem = "fbclient.dll";
        cliente = ::LoadLibraryW(L"fbclient.dll");
        erro = cliente ? 0 : ::GetLastError();
        if (!cliente && erro == ERROR_MOD_NOT_FOUND)
            Recusar("o cliente do Firebird (fbclient.dll) não foi encontrado na pasta do programa (" + pastaPrograma +
                    ") nem no caminho de busca do sistema; " + kPrecisa);
    }
    if (!cliente) Recusar(PorQue(origem, erro));
    const auto entrada = reinterpret_cast<EntradaMestre>(
        reinterpret_cast<void (*)()>(::GetProcAddress(cliente, "fb_get_master_interface")));
    if (!entrada) {
        ::FreeLibrary(cliente);
        Recusar(origem + " é de uma versão do Firebird anterior à 3 (não tem fb_get_master_interface); " + kPrecisa);
    }
    // Kept loaded for the life of the process, as a linked client would be.
    return entrada();
}

}  // namespace revorar
