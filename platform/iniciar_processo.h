#pragma once
// Starting another program detached from this one: it keeps running after
// this process ends, in a session of its own, with this process's current
// folder and standard streams, and none of its other open files (the
// single-instance lock must not outlive the monitor in the child). It gets
// this process's environment less what leads to the database password
// (kVariaveisDaSenha): the password is the monitor's alone.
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
bool IniciarDestacado(const std::string& programa, const std::vector<std::string>& argumentos);

}  // namespace revorar
