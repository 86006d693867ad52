#pragma once
// Fetches the maker's updater into the update folder and gives it the
// updater's name only once the very file that was checked is the one there.
#include <string>

namespace revorar {

// Downloads the updater into a new private file (mode 0600) of the update
// folder, checks its signature through the open descriptor, makes it
// executable and renames it to `atualizador`. False when the settings are
// missing, the download or the check fails, or another file took the
// download's place before the rename; no file of the download is left then.
// A rename that fails is only logged: the update step finds the updater
// missing later, as it would find any other.
bool BaixarAtualizador(const std::string& pastaUpdate, const std::string& atualizador);

// Removes the files a killed download left in the update folder (named
// ".~velmoraAtualizador.exe." + 6 letters or digits, as the download names
// its own) and returns how many; none while a download of this process
// runs.
int RemoverDownloadsAbandonados(const std::string& pastaUpdate);

// Fetches `endereco` through the open descriptor `destino`; true only on
// success. The file may hold part of the resource after a failure.
bool BaixarArquivo(const std::string& endereco, int destino);

// Names of the settings read from the environment at each use.
inline constexpr const char* kVarEnderecoAtualizacao = "REVORAR_UPDATE_URL";
inline constexpr const char* kVarSignatario = "REVORAR_UPDATE_SIGNER";
inline constexpr const char* kVarConfianca = "REVORAR_UPDATE_CA";

}  // namespace revorar
