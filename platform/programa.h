#pragma once
// The running program's own file and folder, and paths as the system
// writes them.
#include <string>

namespace revorar {

// Full path of the running program's file (/proc/self/exe on Linux; what
// Windows reports for the module, with its ".exe").
std::string CaminhoPrograma();
// Its folder, without a trailing separator.
std::string PastaPrograma();
// Tests and the demo place the program elsewhere; an empty path restores the real one.
void DefinirCaminhoPrograma(const std::string& caminho);
// The system's own answer, whatever DefinirCaminhoPrograma said.
std::string CaminhoProgramaDoSistema();

#ifdef _WIN32
inline constexpr char kSeparador = '\\';
// Windows takes either; the program writes its own.
inline constexpr const char* kSeparadores = "\\/";
#else
inline constexpr char kSeparador = '/';
inline constexpr const char* kSeparadores = "/";
#endif

// Folder part of a path, without the trailing separator; name part after it.
std::string PastaDe(const std::string& caminho);
std::string NomeDe(const std::string& caminho);

bool ArquivoExiste(const std::string& caminho);  // a regular file (or a link to one)
bool PastaExiste(const std::string& caminho);

}  // namespace revorar
