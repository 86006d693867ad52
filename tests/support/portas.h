#pragma once
// Ports of 127.0.0.1 for the network tests: one that is free (nothing
// listens there: a server that is down), and a listener that accepts
// connections and never says a word (a server that hangs).
namespace revorar::teste {

// A port nothing listens on right now.
int PortaLivre();

class OuvinteMudo {
public:
    OuvinteMudo();
    ~OuvinteMudo();
    OuvinteMudo(const OuvinteMudo&) = delete;
    OuvinteMudo& operator=(const OuvinteMudo&) = delete;
    int Porta() const { return porta_; }

private:
    int socket_ = -1;
    int porta_ = 0;
};

}  // namespace revorar::teste
