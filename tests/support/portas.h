#pragma once
// A port of 127.0.0.1 for the network tests that nothing listens on: a
// server that is down (see ouvinte_mudo.h for one that hangs).
namespace revorar::teste {

// A port nothing listens on right now.
int PortaLivre();

}  // namespace revorar::teste
