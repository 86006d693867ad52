/*
 * Derives the update step's folders and names from two paths and joins them into the updater's
 * command line. CalcularAmbienteAtualizacao fills the plain folders first and codes them
 * afterwards, and ParametrosAtualizador takes its folders from the coded fields. A path without
 * separators gives empty folders, not an error.
 */
#include "update/ambiente.h"

#include "platform/texto.h"

namespace revorar {

std::string CodificarBrancos(std::string_view texto) { return Substituir(texto, " ", kSinalSecao); }

std::string DecodificarBrancos(std::string_view texto) { return Substituir(texto, kSinalSecao, " "); }

std::string NomeDoCaminho(std::string_view caminho, char separador) {
    const auto p = caminho.find_last_of(separador);
    return std::string(p == std::string_view::npos ? caminho : caminho.substr(p + 1));
}

std::string PastaDoCaminho(std::string_view caminho, char separador) {
    const auto p = caminho.find_last_of(separador);
    return p == std::string_view::npos ? std::string() : std::string(caminho.substr(0, p));
}

std::string PastaUpdateDoIni(std::string_view arquivoIni, char separador) {
    // Keeps size() - 1 below from wrapping around on an empty path.
    if (arquivoIni.size() < 2) return {};
    // The last character never counts, so "C:\A\B\" names the folder B.
    const std::string_view examinado = arquivoIni.substr(0, arquivoIni.size() - 1);
    const auto ultima = examinado.find_last_of(separador);
    // With ultima at 0, ultima - 1 would wrap to npos and the second search would find the same
    // separator again.
    if (ultima == std::string_view::npos || ultima == 0) return {};
    // "C:\A\B\x.ini" has ultima 6 and anterior 4, so the first five characters, "C:\A\", are kept
    // and the result is "C:\A\Update".
    const auto anterior = examinado.find_last_of(separador, ultima - 1);
    if (anterior == std::string_view::npos) return {};
    return std::string(arquivoIni.substr(0, anterior + 1)) + "Update";
}

AmbienteAtualizacao CalcularAmbienteAtualizacao(std::string_view caminhoPrograma, std::string_view arquivoIni,
                                                char separador) {
    AmbienteAtualizacao a;
    a.NomeExecutavel = NomeDoCaminho(caminhoPrograma, separador);
    a.PastaUpdate = PastaUpdateDoIni(arquivoIni, separador);
    a.PastaExecutavel = PastaDoCaminho(caminhoPrograma, separador);
    a.PastaUpdateCodificada = CodificarBrancos(a.PastaUpdate);
    a.PastaExecutavelCodificada = CodificarBrancos(a.PastaExecutavel);
    return a;
}

std::string ParametrosAtualizador(const AmbienteAtualizacao& ambiente) {
    return "@F1 @M" + ambiente.PastaUpdateCodificada + " @E" + ambiente.PastaExecutavelCodificada + " @A" +
           ambiente.NomeExecutavel;
}

}  // namespace revorar
