#pragma once
// The update environment: the program's file name and folder, the update
// folder beside the server ini file's folder, and the forms of both folders
// that travel as single tokens in the updater's command line ("§" for every
// blank). Pure functions over a separator, so the ERP's Windows paths
// ('\\') and this platform's ('/') follow the same rules.
#include <string>
#include <string_view>

namespace revorar {

struct AmbienteAtualizacao {
    std::string NomeExecutavel;
    std::string PastaExecutavel;
    std::string PastaUpdate;
    std::string PastaUpdateCodificada;
    std::string PastaExecutavelCodificada;
};

// "§" (U+00A7) in UTF-8.
inline constexpr std::string_view kSinalSecao = "\xC2\xA7";

std::string CodificarBrancos(std::string_view texto);
std::string DecodificarBrancos(std::string_view texto);

// Name part of a path; its folder part without the trailing separator.
std::string NomeDoCaminho(std::string_view caminho, char separador);
std::string PastaDoCaminho(std::string_view caminho, char separador);

// The folder "Update" beside the folder that holds the ini file: the path up
// to and including its second-to-last separator (a separator in the last
// position does not count), then "Update". Empty when the path has fewer
// than two separators before its last character.
std::string PastaUpdateDoIni(std::string_view arquivoIni, char separador);

AmbienteAtualizacao CalcularAmbienteAtualizacao(std::string_view caminhoPrograma, std::string_view arquivoIni,
                                                char separador);

// The updater's parameters: "@F1 @M" update folder (coded), " @E" program
// folder (coded), " @A" program file name (as it is).
std::string ParametrosAtualizador(const AmbienteAtualizacao& ambiente);

}  // namespace revorar
