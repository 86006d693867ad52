/*
 * Writes a vsftpd config, runs the server with it and recovers the FTP commands from its log. The
 * certificate files and the user's home folder go into the config as paths, so they are the
 * caller's to provide. Comandos() depends on the log settings made there and parses vsftpd.log
 * anew on each call; saida.log is read when the start fails, to explain the exception.
 */
#include "servidor_vsftpd.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "portas.h"

namespace revorar::teste {

ServidorVsftpd::ServidorVsftpd(const UsuarioSistema& usuario, Opcoes opcoes) {
    // vsftpd wants an empty folder of root's that nobody else can write.
    const std::string vazia = pasta_ / "vazia";
    std::filesystem::create_directories(vazia);
    ::chmod(vazia.c_str(), 0755);
    porta_ = PortaLivre();
    const std::string config = pasta_ / "vsftpd.conf";
    // background=NO keeps the server as the process that processo_ started. log_ftp_protocol logs
    // each command, and needs xferlog_std_format off. vsftpd takes one name=value to a line, with
    // no spaces around the sign.
    EscreverArquivo(config,
                    "listen=YES\nlisten_ipv6=NO\nlisten_address=127.0.0.1\nlisten_port=" + std::to_string(porta_) +
                        "\nbackground=NO\n"
                        "anonymous_enable=NO\nlocal_enable=YES\nwrite_enable=YES\nlocal_umask=022\n"
                        "local_root=" +
                        usuario.Casa() +
                        "\n"
                        "ssl_enable=YES\nforce_local_logins_ssl=YES\nforce_local_data_ssl=YES\n"
                        "ssl_request_cert=NO\n" +
                        (opcoes.implicito ? "implicit_ssl=YES\n" : "") + "rsa_cert_file=" + opcoes.certificado +
                        "\nrsa_private_key_file=" + opcoes.chave +
                        "\n"
                        "pasv_enable=YES\nport_enable=NO\n"
                        "secure_chroot_dir=" +
                        vazia + "\nseccomp_sandbox=NO\n" +
                        (opcoes.negados.empty() ? "" : "cmds_denied=" + opcoes.negados + "\n") +
                        "xferlog_enable=YES\nxferlog_std_format=NO\nlog_ftp_protocol=YES\n"
                        "vsftpd_log_file=" +
                        (pasta_ / "vsftpd.log") + "\n");
    processo_ = std::make_unique<ProcessoFilho>(std::vector<std::string>{"/usr/sbin/vsftpd", config},
                                                ProcessoFilho::Opcoes{.saida = pasta_ / "saida.log"});
    if (!EsperarPorta(porta_, 20)) {
        std::ifstream f(pasta_ / "saida.log");
        const std::string saida((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        throw std::runtime_error("o vsftpd não subiu: " + saida);
    }
}

std::vector<std::string> ServidorVsftpd::Comandos() const {
    // Lines read: ... FTP command: Client "127.0.0.1", "USER name"
    std::vector<std::string> r;
    std::ifstream f(pasta_ / "vsftpd.log");
    const std::string marca = "FTP command: Client \"127.0.0.1\", \"";
    for (std::string l; std::getline(f, l);) {
        const size_t i = l.find(marca);
        // Replies and other log lines lack the marker and are passed over.
        if (i == std::string::npos || !l.ends_with('"')) continue;
        // Keeps what lies between the marker and the closing quote. With the 34-character marker
        // at 30 and the command "USER ana", the line has 73 characters, and 73 - 30 - 34 - 1 = 8
        // are kept.
        r.push_back(l.substr(i + marca.size(), l.size() - i - marca.size() - 1));
    }
    return r;
}

}  // namespace revorar::teste
