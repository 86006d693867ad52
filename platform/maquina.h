#pragma once
// This machine as the network knows it: its name, and whether an address
// is its own loopback.
#include <string>

namespace revorar {

// The machine's host name; empty when the system gives none.
std::string NomeDaMaquina();
// Whether `endereco` is a numeric loopback address: IPv4 127.0.0.0/8, or
// IPv6 ::1 written between brackets as URLs hold it ("[::1]"). A name is
// never one, even one that begins with "127.".
bool EnderecoDeLoopback(const std::string& endereco);

}  // namespace revorar
