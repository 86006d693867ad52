#pragma once
// A program a Windows test starts (the monitor itself), with its standard
// output and error in one file, and variables of its own added to the
// test's environment. The destructor ends it if it still runs.
#include <optional>
#include <string>
#include <vector>

#include "pasta_temporaria.h"
#include "platform/sistema_windows.h"

namespace revorar::teste {

class ProcessoWindows {
public:
    // argumentos[0] is the program's path; `ambiente` holds "NAME=value"
    // (an empty value removes the variable).
    explicit ProcessoWindows(const std::vector<std::string>& argumentos, const std::vector<std::string>& ambiente = {});
    ~ProcessoWindows();
    ProcessoWindows(const ProcessoWindows&) = delete;
    ProcessoWindows& operator=(const ProcessoWindows&) = delete;

    DWORD Pid() const { return pid_; }
    // The exit status once it ended within `segundos`, nothing while it runs.
    std::optional<int> Aguardar(double segundos);
    // Everything it wrote so far, line ends as written.
    std::string Saida() const;

private:
    PastaTemporaria pasta_;
    win::Handle processo_;
    DWORD pid_ = 0;
};

// A command line's word as CommandLineToArgvW reads it back.
std::string CitarArgumento(const std::string& argumento);
// A Linux path as this Wine prefix's Z: drive shows it; a Windows path as it is.
std::string CaminhoWindows(const std::string& caminho);
// Line ends as POSIX writes them.
std::string SemCr(std::string texto);

}  // namespace revorar::teste
