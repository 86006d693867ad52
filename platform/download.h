#pragma once
// HTTP and HTTPS downloads (libcurl): certificate checks on, a few redirects
// at most (to http or https only), HTTP errors are failures, and timeouts so
// a dead or stalled server cannot hold the start-up.
#include <cstddef>
#include <optional>
#include <string>

namespace revorar {

// Fetches `url` into the file `destino` (created or truncated, never
// executable). False on any failure, with the reason in `motivo`; the file
// may then hold part of the resource.
bool BaixarParaArquivo(const std::string& url, const std::string& destino, std::string* motivo = nullptr);

// Fetches a small resource into memory; nothing when it fails or is larger
// than `limite` bytes.
std::optional<std::string> BaixarParaMemoria(const std::string& url, size_t limite, std::string* motivo = nullptr);

}  // namespace revorar
