#pragma once
// Debian's vsftpd on 127.0.0.1 on a free port, with a config of its own:
// FTP over TLS only (explicit, or implicit), the login of one local user
// whose home folder is the server's root, and a log of every command. Needs
// root (it runs as a system service would).
#include <memory>
#include <string>
#include <vector>

#include "pasta_temporaria.h"
#include "processo.h"
#include "processo_filho.h"
#include "usuario_sistema.h"

namespace revorar::teste {

class ServidorVsftpd {
public:
    struct Opcoes {
        bool implicito = false;   // TLS from the first byte (ftps://) instead of AUTH TLS (ftpes://)
        std::string certificado;  // PEM files of the server's certificate and key
        std::string chave;
        // Commands the account may not use (vsftpd's cmds_denied, "RNFR,RNTO"),
        // answered "550 Permission denied.".
        std::string negados = {};
    };
    ServidorVsftpd(const UsuarioSistema& usuario, Opcoes opcoes);

    int Porta() const { return porta_; }
    // The commands the server received, in order ("PASS <password>" masked by vsftpd).
    std::vector<std::string> Comandos() const;

private:
    PastaTemporaria pasta_;
    int porta_ = 0;
    std::unique_ptr<ProcessoFilho> processo_;
};

}  // namespace revorar::teste
