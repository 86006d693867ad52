#pragma once
// A real FTP server (pyftpdlib) on 127.0.0.1 on a free port, with one user
// and one home folder, for the upload tests. It logs every command it
// receives (the password masked), and can be told to misbehave.
#include <sys/types.h>

#include <string>
#include <vector>

#include "pasta_temporaria.h"

namespace revorar::teste {

class ServidorFtp {
public:
    struct Opcoes {
        std::string usuario = "publicador";
        std::string senha = "s3nh@ secreta";
        bool semSize = false;           // answers SIZE with 500
        bool derrubarDados = false;     // keeps 1 KiB of a STOR, then drops its data connection (426)
        bool derrubarControle = false;  // closes the control connection after a STOR's 226
        bool somenteLeitura = false;    // refuses STOR and DELE (550)
        // "STOR", "QUIT": never answers that command; "dados": answers 150
        // and never reads the data connection; "porta": accepts PORT and
        // never connects.
        std::string travar = {};
        bool recusarSobrescrever = false;  // RNTO onto an existing file: 550
        bool semRenomear = false;          // RNFR and RNTO: 500
        std::string perderResposta =
            {};                // "DELE", "RNTO": the first one is carried out, then the connection closed unanswered
        int limitarEnvio = 0;  // bytes per second a STOR is read at (0: no limit)
        // FTP over TLS (ftpes://) with this certificate and key (PEM files).
        std::string certificado = {}, chave = {};
        bool dadosMudos = false;  // the passive port in EPSV/PASV never accepts a connection
        // The first STOR's data are kept whole, then that session never
        // answers again (no 226); later sessions are served as usual.
        bool calarDepoisDosDados = false;
        bool semPermissaoRenomear = false;  // RNFR (and so RNTO): 550 Not enough privileges
        bool rntoEmUso = false;             // RNTO of a .part file: 550, being used by another process
        // "DELE", "RNFR": the first one is not carried out and its connection
        // closed unanswered; the second one answers 550 "in use", the file
        // still there.
        std::string falharRepeticao = {};
    };

    ServidorFtp();
    explicit ServidorFtp(Opcoes opcoes);
    ~ServidorFtp();
    ServidorFtp(const ServidorFtp&) = delete;
    ServidorFtp& operator=(const ServidorFtp&) = delete;

    int Porta() const { return porta_; }
    const Opcoes& Config() const { return opcoes_; }
    // The user's home folder on this machine.
    const std::string& Raiz() const { return raiz_; }

    // Every command line received so far ("PASS ****" for the password).
    // Waits up to five seconds for a QUIT when `esperarQuit`.
    std::vector<std::string> Comandos(bool esperarQuit = true) const;
    // The same, the verbs only ("USER", "PASS", "CWD"...).
    std::vector<std::string> Verbos(bool esperarQuit = true) const;

private:
    Opcoes opcoes_;
    PastaTemporaria pasta_;
    std::string raiz_;
    std::string log_;
    pid_t pid_ = -1;
    int porta_ = 0;
};

}  // namespace revorar::teste
