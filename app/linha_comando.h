#pragma once
// The program's command line. With no argument the monitor runs in its
// window, with --servico without one (a build without widgets runs so
// either way); --help (--ajuda), --version (--versao), --estado,
// --historico, --testar and --testar-alertas print and end at once, before
// the lock file, the display or the update step (--testar opens the
// database, as the monitor does); any other argument is refused. The exit
// statuses are app/monitor/status_saida.h's; --estado has its own
// (alertas/estado.h).
#include <optional>
#include <ostream>
#include <string>

#include "app/monitor/status_saida.h"

namespace revorar {

// The exit status when the command line ends the program here (what it
// printed went to `saida`, or to `erros` for a refusal); nothing when the
// monitor is to run.
std::optional<int> AtenderLinhaComando(int argc, char** argv, std::ostream& saida, std::ostream& erros);

// Whether this build has the window (REVORAR_GUI).
#ifdef REVORAR_SEM_JANELA
inline constexpr bool kComJanela = false;
#else
inline constexpr bool kComJanela = true;
#endif

// Whether the monitor runs without its window: --servico, or a build without one.
bool ComoServico(int argc, char** argv);

// "velmoraRevorarOZO versão <date>" with the date the panel shows (the
// program file's date stamp without its seconds), then " (revisão <r>)" when
// the build knew its source revision. Throws Erro when the program's file
// cannot be read.
std::string TextoVersao();

}  // namespace revorar
