#pragma once
// A complete ERP installation in a temporary folder for the window tests:
// the program folder with the ERP ini file, the server ini file, and the
// fixture database, with the program path pointing into it.
#include <string>

#include "banco_teste.h"
#include "platform/programa.h"

namespace revorar::teste {

class InstalacaoTeste {
public:
    InstalacaoTeste() {
        EscreverArquivo(Programa(), "programa");
        EscreverArquivo(pasta / "Config/Servidor.ini",
                        "[Database]\r\nServidor=\r\npath=" + PastaDe(banco.Arquivo()) + "/\r\nname=erp.fdb\r\n");
        EscreverArquivo(pasta / "Sistema/velmoraempresa.ini", "[IniServidor]\r\nnomearquivo=" + IniServidor() + "\r\n");
        DefinirCaminhoPrograma(Programa());
    }
    ~InstalacaoTeste() { DefinirCaminhoPrograma(""); }

    std::string Programa() const { return pasta / "Sistema/velmoraRevorarOZO"; }
    std::string IniServidor() const { return pasta / "Config/Servidor.ini"; }

    PastaTemporaria pasta;
    BancoTeste banco;
};

}  // namespace revorar::teste
