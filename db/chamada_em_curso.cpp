/*
 * Publishes when the running database call began, counting nesting per thread so that only a
 * thread's outermost mark touches the shared values.
 */
#include "db/chamada_em_curso.h"

#include <atomic>

namespace revorar {
namespace {

using Relogio = std::chrono::steady_clock;

thread_local int profundidade = 0;
std::atomic<int> emCurso{0};
std::atomic<Relogio::rep> inicio{0};

}  // namespace

MarcaChamada::MarcaChamada() {
    if (profundidade++ > 0) return;
    // Stored before the count rises, so a reader that sees a call running finds a start time.
    inicio = Relogio::now().time_since_epoch().count();
    ++emCurso;
}

MarcaChamada::~MarcaChamada() {
    if (--profundidade > 0) return;
    --emCurso;
}

std::optional<Relogio::time_point> ChamadaEmCursoDesde() {
    if (emCurso.load() == 0) return std::nullopt;
    return Relogio::time_point(Relogio::duration(inicio.load()));
}

}  // namespace revorar
