#pragma once
// Work that moves on says so here: a row fetched, bytes or a reply on a
// transfer, a wait ticking, the idle timer. A service manager's watchdog is
// fed only while the count grows, so a long report keeps the monitor alive
// and a request that hangs lets the watchdog end it. Any thread; one relaxed
// increment, cheap enough for every row.
#include <cstdint>

namespace revorar {

void MarcarProgresso() noexcept;

// Grows by one at every mark; only its changes mean anything.
uint64_t ContagemProgresso() noexcept;

}  // namespace revorar
