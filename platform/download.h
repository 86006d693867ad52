#pragma once
// HTTP and HTTPS downloads (libcurl): certificate checks on, a few redirects
// at most (to http or https only), HTTP errors are failures, and timeouts so
// a dead or stalled server cannot hold the start-up.
#include <cstddef>
#include <optional>
#include <string>

namespace revorar {

// Fetches `url` through the open descriptor `destino`, from its current
// offset, and flushes it to the disk. False on any failure, with the reason
// in `motivo`; the file may then hold part of the resource.
bool BaixarParaDescritor(const std::string& url, int destino, std::string* motivo = nullptr);

// Fetches a small resource into memory; nothing when it fails or is larger
// than `limite` bytes.
std::optional<std::string> BaixarParaMemoria(const std::string& url, size_t limite, std::string* motivo = nullptr);

}  // namespace revorar
