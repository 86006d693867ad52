// velmoraRevorarOZO: reads its command line (app/linha_comando.h), then runs
// the monitor (app/monitor/rodar_monitor.h) with its window, or without one
// with --servico or in a build without widgets.
#include <iostream>
#include <optional>

#include "app/linha_comando.h"
#include "app/monitor/modo_servico.h"
#include "app/monitor/rodar_monitor.h"
#include "platform/ajustes.h"
#include "platform/console.h"
#ifndef REVORAR_SEM_JANELA
#include "app/janela/modo_janela.h"
#endif

using namespace revorar;

int main(int argc, char** argv) {
    UsarConsoleDoChamador();
    // Every setting is read here, once, from the table of settings.
    const Ajustes ajustes = Ajustes::DoAmbiente();
    FixarAjustes(ajustes);
    if (const std::optional<int> saida = AtenderLinhaComando(argc, argv, std::cout, std::cerr)) return *saida;
#ifndef REVORAR_SEM_JANELA
    if (!ComoServico(argc, argv)) {
        ModoJanela janela;
        return RodarMonitor(argc, argv, janela, ajustes);
    }
#endif
    ModoServico servico;
    return RodarMonitor(argc, argv, servico, ajustes);
}
