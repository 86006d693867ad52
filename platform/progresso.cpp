/*
 * Keeps one process-wide atomic counter; relaxed order suffices because the count publishes no
 * other data.
 */
#include "platform/progresso.h"

#include <atomic>

namespace revorar {
namespace {

std::atomic<uint64_t> contagem{0};

}  // namespace

void MarcarProgresso() noexcept { contagem.fetch_add(1, std::memory_order_relaxed); }

uint64_t ContagemProgresso() noexcept { return contagem.load(std::memory_order_relaxed); }

}  // namespace revorar
