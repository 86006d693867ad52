#pragma once
// A result written while it is fetched: the rows come from Firebird on the
// calling thread, a batch at a time, and go to the consumer on a thread of
// its own. A few batches circulate between the two, filled by one side and
// emptied by the other, so fetching and writing overlap and a result of any
// size takes the memory of those few batches. Only the calling thread talks
// to Firebird, so a cancel of the connection still ends the fetch at once.
#include <cstddef>
#include <functional>

namespace revorar {

class Cursor;
class Lote;

// Rows in one batch, and the bytes after which a batch is handed over
// sooner (long texts, blobs).
inline constexpr size_t kLinhasPorLote = 1024;
inline constexpr size_t kBytesPorLote = size_t{1} << 20;
// Batches in circulation: one being fetched, one being written, and room
// for either side to run ahead a little.
inline constexpr size_t kLotesEmCurso = 4;

// Fetches the rest of the cursor's rows and gives them, batch after batch
// and in order, to `consumir` on another thread. The first failure of either
// side ends both and reaches the caller: a failing fetch (a database error,
// a cancel) stops the consumer before its next batch, a failing consumer
// stops the fetch after the batch being fetched. Returns once both ended.
void BuscarEmParalelo(Cursor& cursor, const std::function<void(const Lote&)>& consumir);

}  // namespace revorar
