#pragma once
// A TCP listener on 127.0.0.1 that accepts connections and never says a
// word: a server that stopped answering.
#include <atomic>
#include <thread>
#include <vector>

namespace revorar::teste {

class OuvinteMudo {
public:
    OuvinteMudo();
    ~OuvinteMudo();
    OuvinteMudo(const OuvinteMudo&) = delete;
    OuvinteMudo& operator=(const OuvinteMudo&) = delete;

    int Porta() const { return porta_; }
    // Connections accepted so far.
    int Aceitas() const { return aceitas_.load(); }
    // Waits up to `segundos` for a first connection.
    bool EsperarConexao(double segundos) const;

private:
    int fd_ = -1;
    int porta_ = 0;
    std::atomic<int> aceitas_{0};
    std::atomic<bool> fim_{false};
    std::vector<int> clientes_;
    std::thread thread_;
};

}  // namespace revorar::teste
