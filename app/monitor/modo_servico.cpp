/*
 * Runs the monitor on a QCoreApplication, with its boxes sent to the log and status 0 when the
 * loop is told to end.
 */
#include "app/monitor/modo_servico.h"

#include "app/monitor/monitor.h"
#include "platform/registro.h"

namespace revorar {

void MensagensRegistro::Mostrar(const std::string& texto, const std::string& titulo, Icone) {
    Registrar(titulo + ": " + texto);
}

void ModoServico::CriarAplicacao(int& argc, char** argv) {
    // Qt keeps the reference to argc, so the caller's variable must outlive app_.
    app_ = std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication::setApplicationName("velmoraRevorarOZO");
}

void ModoServico::EncerrarLaco() { QCoreApplication::exit(0); }

void ModoServico::Iniciar(Monitor& monitor) { monitor.Iniciar(); }

}  // namespace revorar
