#pragma once
// How long the database call now running has been waiting for the engine or
// the server. A server that stops answering leaves a call blocked for good;
// the window watches this to say so.
#include <chrono>
#include <optional>

namespace revorar {

// Marks one call to the engine, outermost only (nested marks count once).
class MarcaChamada {
public:
    MarcaChamada();
    ~MarcaChamada();
    MarcaChamada(const MarcaChamada&) = delete;
    MarcaChamada& operator=(const MarcaChamada&) = delete;
};

// Since when the call now running began; nothing when none runs.
std::optional<std::chrono::steady_clock::time_point> ChamadaEmCursoDesde();

}  // namespace revorar
