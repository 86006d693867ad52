#pragma once
// A file opened for reading with exclusive sharing: a file that another
// program holds is refused rather than read half-written. POSIX takes an
// exclusive flock (which another holder's flock refuses); Windows opens the
// file with no sharing, which fails while anyone else has it open.
#include <cstdint>
#include <string>

namespace revorar {

// Size in bytes. Throws Erro when the file cannot be opened or is held by
// another program.
int64_t TamanhoArquivoExclusivo(const std::string& caminho);

}  // namespace revorar
