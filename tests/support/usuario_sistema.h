#pragma once
// A local user of this machine for the tests that run real FTPS and SFTP
// servers, which log in system users. Made with useradd (root only), with a
// random password and the given home folder; removed with the object.
#include <sys/types.h>

#include <string>

namespace revorar::teste {

// Whether the test runs as root (users and system servers need it).
bool EhRoot();

class UsuarioSistema {
public:
    // `casa` is created when missing and handed to the user.
    explicit UsuarioSistema(const std::string& casa);
    ~UsuarioSistema();
    UsuarioSistema(const UsuarioSistema&) = delete;
    UsuarioSistema& operator=(const UsuarioSistema&) = delete;

    const std::string& Nome() const { return nome_; }
    const std::string& Senha() const { return senha_; }
    const std::string& Casa() const { return casa_; }
    // Gives a file or folder (and what it holds) to the user.
    void DarPosse(const std::string& caminho) const;

private:
    std::string nome_;
    std::string senha_;
    std::string casa_;
    uid_t uid_ = 0;
    gid_t gid_ = 0;
};

}  // namespace revorar::teste
