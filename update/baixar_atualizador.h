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

}  // namespace revorar
