#pragma once
// OpenSSH's server (Debian's sshd) on 127.0.0.1 on a free port, with its own
// config and a throwaway host key: password login of one local user, SFTP
// only. Needs root. It can be told to misbehave through its SFTP subsystem
// (sftp_intermediario.py).
#include <memory>
#include <string>

#include "pasta_temporaria.h"
#include "processo.h"
#include "processo_filho.h"
#include "usuario_sistema.h"

namespace revorar::teste {

class ServidorSsh {
public:
    struct Opcoes {
        // "": OpenSSH's own SFTP; "perder-escrita": stores only the first
        // write of a file; "parar": never answers after opening a file.
        std::string sftp = {};
        // OpenSSH's SFTP refusing every rename (sftp-server -P rename).
        bool semRenomear = false;
    };
    ServidorSsh(const UsuarioSistema& usuario, Opcoes opcoes);

    int Porta() const { return porta_; }
    // The known-hosts line of this server: "[127.0.0.1]:<port> ssh-ed25519 AAAA...".
    std::string LinhaHostsConhecidos() const;
    // The host key's fingerprint as `ssh-keygen -l` prints it ("SHA256:...").
    std::string ImpressaoDigital() const;
    std::string Log() const;
    // What OpenSSH's SFTP server logged of the requests ("open ...",
    // "rename old ... new ...", "remove name ..."); empty with `sftp` set.
    std::string PedidosSftp() const;

private:
    PastaTemporaria pasta_;
    int porta_ = 0;
    std::string chavePublica_;  // "ssh-ed25519 AAAA..."
    std::unique_ptr<ProcessoFilho> processo_;
};

}  // namespace revorar::teste
