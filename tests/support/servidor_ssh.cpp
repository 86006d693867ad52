/*
 * Sets up and runs a private sshd, and tells a client which host key to expect. The constructor
 * works in order: it makes the host key, chooses the SFTP command, writes a config naming both and
 * a free port, starts sshd and waits for the port. Key, config and logs live in pasta_, which is
 * declared before processo_ and so outlives it.
 */
#include "servidor_ssh.h"

#include <sys/stat.h>

#include <filesystem>
#include <sstream>
#include <stdexcept>

#include "portas.h"

namespace revorar::teste {

ServidorSsh::ServidorSsh(const UsuarioSistema& usuario, Opcoes opcoes) {
    // The user's session reads the subsystem's script from here.
    ::chmod(pasta_.Caminho().c_str(), 0755);
    const std::string chave = pasta_ / "chave_host";
    const Saida gerada = Rodar("ssh-keygen -q -t ed25519 -N '' -C teste -f '" + chave + "'");
    if (gerada.status != 0) throw std::runtime_error("ssh-keygen falhou: " + gerada.texto);
    std::istringstream publica(LerArquivo(chave + ".pub"));
    std::string tipo, base64;
    // The .pub file holds type, key and comment; the comment "teste" is dropped, as a known-hosts
    // line needs the first two.
    publica >> tipo >> base64;
    chavePublica_ = tipo + " " + base64;

    // OpenSSH's own SFTP server, with its requests (open, rename, remove...)
    // logged to a file of the user's: the session runs the line with the
    // user's shell.
    const std::string pedidos = pasta_ / "pedidos_sftp.log";
    // Made beforehand and given to the user, whose shell opens it for appending and could not
    // create a file in this folder.
    EscreverArquivo(pedidos, "");
    usuario.DarPosse(pedidos);
    std::string subsistema = std::string("/usr/lib/openssh/sftp-server -e -l INFO") +
                             (opcoes.semRenomear ? " -P rename" : "") + " 2>>'" + pedidos + "'";
    if (!opcoes.sftp.empty()) {
        const std::string script = pasta_ / "sftp_intermediario.py";
        EscreverArquivo(script, LerArquivo(REVORAR_SFTP_INTERMEDIARIO));
        ::chmod(script.c_str(), 0644);
        // This replaces the whole command, so semRenomear and the request log have no effect when
        // sftp is set.
        subsistema = std::string(REVORAR_PYTHON) + " " + script + " " + opcoes.sftp;
    }
    // sshd refuses to start without its privilege separation folder, which
    // the system's init would make at boot.
    std::filesystem::create_directories("/run/sshd");
    porta_ = PortaLivre();
    const std::string config = pasta_ / "sshd_config";
    EscreverArquivo(config, "Port " + std::to_string(porta_) + "\nListenAddress 127.0.0.1\nHostKey " + chave +
                                "\nPidFile none\nUsePAM no\nPasswordAuthentication yes\n"
                                "KbdInteractiveAuthentication no\nPubkeyAuthentication no\n"
                                "AuthorizedKeysFile none\nPermitRootLogin no\nAllowUsers " +
                                usuario.Nome() + "\nStrictModes no\nLogLevel VERBOSE\nSubsystem sftp " + subsistema +
                                "\n");
    // -D keeps sshd in the foreground, so processo_ holds the server itself; -e sends its log to
    // standard error instead of syslog. sshd insists on being started by its full path.
    processo_ = std::make_unique<ProcessoFilho>(std::vector<std::string>{"/usr/sbin/sshd", "-D", "-e", "-f", config},
                                                ProcessoFilho::Opcoes{.saida = pasta_ / "sshd.log"});
    if (!EsperarPorta(porta_, 20)) throw std::runtime_error("o sshd não subiu: " + Log());
}

std::string ServidorSsh::LinhaHostsConhecidos() const {
    return "[127.0.0.1]:" + std::to_string(porta_) + " " + chavePublica_;
}

std::string ServidorSsh::ImpressaoDigital() const {
    // "256 SHA256:... teste (ED25519)"
    std::istringstream s(Rodar("ssh-keygen -l -E sha256 -f '" + (pasta_ / "chave_host.pub") + "'").texto);
    std::string bits, impressao;
    s >> bits >> impressao;
    return impressao;
}

std::string ServidorSsh::Log() const { return LerArquivo(pasta_ / "sshd.log"); }

std::string ServidorSsh::PedidosSftp() const { return LerArquivo(pasta_ / "pedidos_sftp.log"); }

}  // namespace revorar::teste
