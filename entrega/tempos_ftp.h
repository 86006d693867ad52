#pragma once
// The limits of the FTP family's exchanges: an unattended monitor must
// never hang on a silent server.
namespace revorar {

struct TemposFtp {
    long conexaoMs = 30000;      // TCP connect (and, for SFTP and FTPS, the handshake)
    long respostaS = 60;         // each reply of the server
    long aceiteMs = 30000;       // the server's data connection (active mode)
    long velocidadeMinima = 1;   // bytes per second, below which ...
    long tempoVelocidadeS = 60;  // ... for this long a transfer is cut off
};

}  // namespace revorar
