#pragma once
// A server's URL as curl's own parser reads it: its parts, whether it is
// the loopback address, and what of it a log line may show.
#include <optional>
#include <string>

namespace revorar {

struct PartesUrl {
    std::string esquema, host, porta;  // the port is the scheme's default when none is written
};
// Nothing for a text that is no URL with a host.
std::optional<PartesUrl> LerUrl(const std::string& url);

// Whether a URL's host is the loopback address (127.0.0.0/8, ::1, localhost).
bool HostLocal(const std::string& url);
// scheme://host:port of a URL, without user, password, path or query: what
// a log line may show of it.
std::string EnderecoVisivel(const std::string& url);

}  // namespace revorar
