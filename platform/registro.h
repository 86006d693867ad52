#pragma once
// One line per event on standard error, with a time stamp, so a monitor
// running as a service can be followed; the program also appends the same
// lines to its log file, since standard error is lost when it is started
// from the desktop. Never pass a password here. Whatever the text holds (a
// database's or a server's message with its line breaks), it stays one
// line: line breaks become blanks, other control characters '?'.
//
// Nobody waits on the log: each destination (standard error, the file) has
// a writer thread of its own. A caller waits for its line only while the
// destination keeps up, and at most a few milliseconds; lines for a
// destination that has stalled (a pipe nobody reads, a hung disk) queue up
// to a bound and are then dropped, and the next line that gets through says
// how many.
#include <chrono>
#include <cstdint>
#include <string>

namespace revorar {

void Registrar(const std::string& linha);

// The text as a log line shows it (without the time stamp).
std::string UmaLinha(const std::string& texto);

inline constexpr int64_t kLimiteArquivoRegistro = 1 << 20;
inline constexpr int kArquivosRegistroGuardados = 5;

// From now on every line also goes to the end of `caminho` (the file and any
// missing folder private to the user). Before a line would take the file
// past `limite` bytes, the file becomes caminho.1, the older ones move up to
// caminho.<guardados> and the oldest is dropped. A file that cannot be
// written is said once on standard error and the lines still go there. An
// empty path stops the file.
void RegistrarEmArquivo(const std::string& caminho, int64_t limite = kLimiteArquivoRegistro,
                        int guardados = kArquivosRegistroGuardados);

// Waits up to `limite` for every queued line to be written; false when a
// destination still holds some. For the end of the process.
bool EsvaziarRegistro(std::chrono::milliseconds limite);

// $XDG_STATE_HOME/velmora/velmoraRevorarOZO.log, with ~/.local/state when
// the variable is unset or not an absolute path; empty when there is no home.
// On Windows %LOCALAPPDATA%\velmora\velmoraRevorarOZO.log (XDG_STATE_HOME
// in its place when set to a full path). In registro_<system>.cpp.
std::string CaminhoArquivoRegistro();

}  // namespace revorar
