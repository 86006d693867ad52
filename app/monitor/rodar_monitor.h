#pragma once
// The program's life around the Monitor, the same with its window and
// without: signals, the log file, the lock that keeps a second copy out,
// what a killed run left behind, the alerts' settings, the start-up and its
// failure, the event loop, the stop and the end. A mode brings what
// differs: its application object, its message boxes, and the window.
#include <functional>

#include "platform/ajustes.h"
#include "platform/mensagens.h"

namespace revorar {

class Monitor;

class ModoMonitor {
public:
    virtual ~ModoMonitor() = default;
    // The application object (QCoreApplication or QApplication), made once
    // the lock file was asked for, before any message box.
    virtual void CriarAplicacao(int& argc, char** argv) = 0;
    // Message boxes, or the log lines that stand for them.
    virtual Mensagens& Caixas() = 0;
    // On the event loop's thread at a stop signal: ends the loop.
    virtual void EncerrarLaco() = 0;
    // The start-up sequence: the Monitor's steps, after the notification
    // icon where there is one. Throws what Monitor::Iniciar throws.
    virtual void Iniciar(Monitor& monitor) = 0;
    // Whether the program goes on when the general error handling cut the
    // start-up short (the window stays, without a publication cycle).
    virtual bool SegueSemCiclo() const = 0;
    // Just before the event loop (the window shows itself).
    virtual void Mostrar() {}
    // Before the Monitor goes: whatever shows it goes first.
    virtual void Soltar() {}
};

// Runs the monitor to its end; the exit status (app/linha_comando.h) when
// the start-up ends it, otherwise the process ends here.
int RodarMonitor(int argc, char** argv, ModoMonitor& modo, const Ajustes& ajustes);

}  // namespace revorar
