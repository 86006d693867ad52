#pragma once
// A file opened for reading with exclusive sharing: a file that another
// program holds (here: holds an flock on) is refused rather than read
// half-written.
#include <cstdint>
#include <string>

namespace revorar {

// Size in bytes. Throws Erro when the file cannot be opened or is held by
// another program.
int64_t TamanhoArquivoExclusivo(const std::string& caminho);

}  // namespace revorar
