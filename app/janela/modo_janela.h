#pragma once
// The monitor with its window: the windowing application, message boxes
// that a user answers, and the main window as the Monitor's view. Without a
// display the window still runs, offscreen (for a service, --servico runs
// without Qt Gui at all).
#include <memory>

#include "app/janela/mensagens_qt.h"
#include "app/monitor/rodar_monitor.h"

namespace revorar {

class Aplicacao;
class TfrmPrincipal;

class ModoJanela : public ModoMonitor {
public:
    ModoJanela();
    ~ModoJanela() override;
    void CriarAplicacao(int& argc, char** argv) override;
    Mensagens& Caixas() override { return mensagens_; }
    // Closes any message box open, then ends the loop.
    void EncerrarLaco() override;
    void Iniciar(Monitor& monitor) override;
    bool SegueSemCiclo() const override { return true; }
    void Mostrar() override;
    void Soltar() override;

private:
    MensagensQt mensagens_;
    std::unique_ptr<Aplicacao> app_;
    std::unique_ptr<TfrmPrincipal> janela_;
};

}  // namespace revorar
