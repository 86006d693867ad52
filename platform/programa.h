#pragma once
// The running program's own file and folder.
#include <string>

namespace revorar {

// Full path of the running program's file (/proc/self/exe here).
std::string CaminhoPrograma();
// Its folder, without a trailing separator.
std::string PastaPrograma();
// Tests and the demo place the program elsewhere; an empty path restores the real one.
void DefinirCaminhoPrograma(const std::string& caminho);

inline constexpr char kSeparador = '/';

// Folder part of a path, without the trailing separator; name part after it.
std::string PastaDe(const std::string& caminho);
std::string NomeDe(const std::string& caminho);

bool ArquivoExiste(const std::string& caminho);  // a regular file (or a link to one)
bool PastaExiste(const std::string& caminho);

}  // namespace revorar
