#pragma once
// Starting another program detached from this one: it keeps running after
// this process ends, with this process's current folder, and none of its
// open files (the single-instance lock must not outlive the monitor in the
// child). It gets this process's environment less what leads to the
// database password (kVariaveisDaSenha): the password is the monitor's
// alone. POSIX starts it in a session of its own with this process's
// standard streams; Windows through the shell (ShellExecuteW, "open",
// shown normally, no owner window), as the ERP starts its updater.
#include <string>
#include <string_view>
#include <vector>

namespace revorar {

inline constexpr const char* kVariaveisDaSenha[] = {"ISC_PASSWORD", "ISC_PASSWORD_FILE", "CREDENTIALS_DIRECTORY"};

// Splits a parameter text on blanks; runs of blanks make no empty tokens.
std::vector<std::string> SepararEmBrancos(std::string_view texto);

// Starts `programa` (a path) with `argumentos` (argv[1...]). True when the
// program was executed; false when it could not be (missing, not
// executable, no resources). Never waits for the program.
// Windows joins the arguments with blanks, quoting those that hold one (no
// argument the program passes holds a quote).
bool IniciarDestacado(const std::string& programa, const std::vector<std::string>& argumentos);

// The same with the parameters as one text: POSIX splits it on blanks
// (SepararEmBrancos), Windows hands it to the shell exactly as it is.
bool IniciarComParametros(const std::string& programa, const std::string& parametros);

}  // namespace revorar
