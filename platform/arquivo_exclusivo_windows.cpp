#include "platform/arquivo_exclusivo.h"
#include "platform/erro.h"
#include "platform/sistema_windows.h"
#include "platform/texto.h"

namespace revorar {

int64_t TamanhoArquivoExclusivo(const std::string& caminho) {
    // No sharing: a file another program has open (still writing it) is
    // refused, as the ERP's exclusive open refuses it.
    const win::Handle h(::CreateFileW(win::Largo(caminho).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!h) {
        const DWORD erro = ::GetLastError();
        if (erro == ERROR_SHARING_VIOLATION || erro == ERROR_LOCK_VIOLATION)
            throw Erro("O arquivo " + caminho + " está sendo usado por outro programa");
        throw Erro("Não foi possível abrir o arquivo " + caminho + Detalhe(win::TextoErro(erro)));
    }
    LARGE_INTEGER tamanho{};
    if (!::GetFileSizeEx(h.get(), &tamanho))
        throw Erro("Não foi possível ler o tamanho do arquivo " + caminho + Detalhe(win::TextoErro(::GetLastError())));
    return tamanho.QuadPart;
}

}  // namespace revorar
