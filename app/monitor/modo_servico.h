#pragma once
// The monitor as a service (--servico, and the only mode of a build without
// widgets): a QCoreApplication, no window, no tray, no platform plugin; a
// message box is a log line and the program goes on as if OK was pressed.
// A start-up that the general error handling cut short ends the program
// (status 1): there is no window to keep, and a service manager starts a
// monitor that never publishes again later.
#include <QCoreApplication>
#include <memory>

#include "app/monitor/rodar_monitor.h"

namespace revorar {

// Boxes as log lines: caption, then text.
class MensagensRegistro : public Mensagens {
public:
    void Mostrar(const std::string& texto, const std::string& titulo, Icone icone) override;
};

class ModoServico : public ModoMonitor {
public:
    void CriarAplicacao(int& argc, char** argv) override;
    Mensagens& Caixas() override { return caixas_; }
    void EncerrarLaco() override;
    void Iniciar(Monitor& monitor) override;
    bool SegueSemCiclo() const override { return false; }

private:
    std::unique_ptr<QCoreApplication> app_;
    MensagensRegistro caixas_;
};

}  // namespace revorar
