// The tests' servers for a program that cannot start them itself: the
// Windows build's tests under Wine, which start no Linux program they
// could wait for or stop. Started as a ctest fixture, they run in the
// background on 127.0.0.1 until told to stop:
//   servidores_teste iniciar <pasta>   starts them, writes <pasta>/servidores.txt, returns
//   servidores_teste parar <pasta>     stops them and removes what they made
// servidores.txt holds NAME=value lines: each server's port or URL, user,
// password and folders, the test authority's certificate, and a file with
// its detached signature by a code-signing certificate of that authority.
// FTPS and SFTP log in a local user: without root they are left out.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <thread>

#include "autoridade_teste.h"
#include "pasta_temporaria.h"
#include "processo.h"
#include "servidor_ftp.h"
#include "servidor_ssh.h"
#include "servidor_vsftpd.h"
#include "servidores_alerta.h"
#include "usuario_sistema.h"

namespace revorar::teste {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

void Executar(const std::string& comando) {
    const Saida s = Rodar(comando);
    if (s.status != 0) throw std::runtime_error(comando + ": " + s.texto);
}

// A program's bytes and their signature, as the maker's update server
// would publish them, by a code-signing certificate of `autoridade`.
void Assinar(const AutoridadeTeste& autoridade, const PastaTemporaria& pasta, std::ostream& saida) {
    const std::string chaveCa = fs::path(autoridade.Certificado()).parent_path().string() + "/autoridade.key";
    const std::string chave = pasta / "assinante.key", pedido = pasta / "assinante.csr",
                      certificado = pasta / "assinante.pem", extensoes = pasta / "assinante.ext",
                      programa = pasta / "velmoraAtualizador.exe";
    EscreverArquivo(extensoes, "basicConstraints=CA:FALSE\nextendedKeyUsage=codeSigning\n");
    Executar("openssl req -newkey rsa:2048 -nodes -subj '/CN=velmora Atualizador Teste' -keyout '" + chave +
             "' -out '" + pedido + "' 2>&1");
    Executar("openssl x509 -req -in '" + pedido + "' -CA '" + autoridade.Certificado() + "' -CAkey '" + chaveCa +
             "' -CAcreateserial -days 3 -out '" + certificado + "' -extfile '" + extensoes + "' 2>&1");
    // Bytes a text reading would change: a NUL, a high byte, CR LF.
    std::string bytes = "MZ\x90 um atualizador de teste\r\n\xff";
    bytes += '\0';
    bytes += "e o resto";
    EscreverArquivo(programa, bytes);
    Executar("openssl cms -sign -binary -md sha256 -in '" + programa + "' -signer '" + certificado + "' -inkey '" +
             chave + "' -outform DER -out '" + programa + ".p7s' 2>&1");
    saida << "ASSINATURA_PROGRAMA=" << programa << "\nASSINATURA_P7S=" << programa
          << ".p7s\nASSINATURA_SIGNATARIO=velmora Atualizador Teste\n";
}

// The servers, alive for as long as the object.
class Servidores {
public:
    explicit Servidores(std::ostream& saida) : autoridade_("Autoridade dos testes do Windows") {
        const AutoridadeTeste::Emitido local = autoridade_.Emitir("servidor", "IP:127.0.0.1");
        saida << "AUTORIDADE=" << autoridade_.Certificado() << "\n";
        // Every server has a folder "relatorios" its account may write in.
        ftp_ = std::make_unique<ServidorFtp>();
        fs::create_directories(ftp_->Raiz() + "/relatorios");
        saida << "FTP_PORTA=" << ftp_->Porta() << "\nFTP_USUARIO=" << ftp_->Config().usuario
              << "\nFTP_SENHA=" << ftp_->Config().senha << "\nFTP_RAIZ=" << ftp_->Raiz() << "\n";
        if (EhRoot()) {
            ::chmod(casa_.Caminho().c_str(), 0755);  // the user's session walks into its home below
            usuario_ = std::make_unique<UsuarioSistema>(casa_ / "publicador");
            fs::create_directories(usuario_->Casa() + "/relatorios");
            usuario_->DarPosse(usuario_->Casa() + "/relatorios");
            vsftpd_ = std::make_unique<ServidorVsftpd>(
                *usuario_, ServidorVsftpd::Opcoes{.certificado = local.certificado, .chave = local.chave});
            ssh_ = std::make_unique<ServidorSsh>(*usuario_, ServidorSsh::Opcoes{});
            saida << "CONTA_USUARIO=" << usuario_->Nome() << "\nCONTA_SENHA=" << usuario_->Senha()
                  << "\nCONTA_CASA=" << usuario_->Casa() << "\nFTPS_PORTA=" << vsftpd_->Porta()
                  << "\nSFTP_PORTA=" << ssh_->Porta() << "\nSFTP_HOSTS_CONHECIDOS=" << ssh_->LinhaHostsConhecidos()
                  << "\nSFTP_IMPRESSAO=" << ssh_->ImpressaoDigital() << "\n";
        }
        smtp_ = std::make_unique<ServidorSmtp>(autoridade_, ServidorSmtp::Opcoes{});
        saida << "SMTP_URL=" << smtp_->Url() << "\nSMTP_USUARIO=" << smtp_->Config().usuario
              << "\nSMTP_SENHA=" << smtp_->Config().senha << "\nSMTP_CAIXA=" << smtp_->Caixa() << "\n";
        https_ = std::make_unique<ServidorHttps>(autoridade_);
        saida << "HTTPS_URL=" << https_->Url("") << "\nHTTPS_PEDIDOS=" << https_->ArquivoPedidos() << "\n";
        Assinar(autoridade_, assinatura_, saida);
    }

private:
    AutoridadeTeste autoridade_;
    PastaTemporaria casa_, assinatura_;
    std::unique_ptr<ServidorFtp> ftp_;
    std::unique_ptr<UsuarioSistema> usuario_;
    std::unique_ptr<ServidorVsftpd> vsftpd_;
    std::unique_ptr<ServidorSsh> ssh_;
    std::unique_ptr<ServidorSmtp> smtp_;
    std::unique_ptr<ServidorHttps> https_;
};

// The background process: the servers until SIGTERM, then everything they made goes.
int Servir(const std::string& pasta) {
    sigset_t fim;
    sigemptyset(&fim);
    sigaddset(&fim, SIGTERM);
    sigaddset(&fim, SIGINT);
    pthread_sigmask(SIG_BLOCK, &fim, nullptr);
    try {
        std::ostringstream descricao;
        const Servidores servidores(descricao);
        // Whole or not at all: the starter waits for the name.
        EscreverArquivo(pasta + "/servidores.parte", descricao.str());
        fs::rename(pasta + "/servidores.parte", pasta + "/servidores.txt");
        int sinal = 0;
        sigwait(&fim, &sinal);
    } catch (const std::exception& e) {
        EscreverArquivo(pasta + "/falha.txt", e.what());
        return 1;
    }
    return 0;
}

int Iniciar(const std::string& pasta) {
    fs::remove_all(pasta);
    fs::create_directories(pasta);
    const pid_t pid = ::fork();
    if (pid < 0) return 1;
    if (pid == 0) {
        // Nothing of ctest's: its pipes close when the starter returns.
        ::setsid();
        const int log = ::open((pasta + "/servidores.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        const int nada = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        ::dup2(nada, 0);
        ::dup2(log, 1);
        ::dup2(log, 2);
        std::_Exit(Servir(pasta));
    }
    EscreverArquivo(pasta + "/pid", std::to_string(pid));
    for (auto fim = std::chrono::steady_clock::now() + 120s; std::chrono::steady_clock::now() < fim;) {
        if (fs::exists(pasta + "/servidores.txt")) {
            std::cout << LerArquivo(pasta + "/servidores.txt");
            return 0;
        }
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) break;
        std::this_thread::sleep_for(100ms);
    }
    std::cerr << "servidores_teste: os servidores não subiram\n";
    for (const char* arquivo : {"/falha.txt", "/servidores.log"})
        if (fs::exists(pasta + arquivo)) std::cerr << LerArquivo(pasta + arquivo) << "\n";
    ::kill(pid, SIGTERM);
    return 1;
}

int Parar(const std::string& pasta) {
    if (!fs::exists(pasta + "/pid")) return 0;
    const pid_t pid = std::stoi(LerArquivo(pasta + "/pid"));
    fs::remove(pasta + "/pid");
    ::kill(pid, SIGTERM);
    // Not its parent: it is gone when a signal finds nobody.
    for (auto fim = std::chrono::steady_clock::now() + 20s; std::chrono::steady_clock::now() < fim;) {
        if (::kill(pid, 0) != 0) return 0;
        std::this_thread::sleep_for(100ms);
    }
    ::kill(pid, SIGKILL);
    std::cerr << "servidores_teste: os servidores não terminaram em 20 s\n";
    return 1;
}

}  // namespace
}  // namespace revorar::teste

int main(int argc, char** argv) {
    const std::string uso = "uso: servidores_teste iniciar|parar <pasta>\n";
    if (argc != 3) {
        std::cerr << uso;
        return 2;
    }
    const std::string acao = argv[1];
    if (acao == "iniciar") return revorar::teste::Iniciar(argv[2]);
    if (acao == "parar") return revorar::teste::Parar(argv[2]);
    std::cerr << uso;
    return 2;
}
