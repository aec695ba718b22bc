#pragma once

#include <cstddef>
#include <functional>

#include "engine/foundation/dw_task_manager.h"

namespace dwsinger2 {

// Runs piece(i) for every i below `count`, the pieces of one job that do not depend on each other, with the
// calling thread taking part: the caller and up to MAX_PIECE_HELPERS helpers lent to `pool` take the pieces one by
// one, so that they run on the process's shared workers side by side, and the call returns once every piece has
// run. The caller never waits for a helper to start: it runs every piece no helper has taken, so that a pool that
// is null, held, not running or at its limit of tasks at once only makes the job run serially on the caller.
// The first exception a piece throws is rethrown once the pieces already taken have ended; the pieces not taken
// by then do not run. Never call it on a real-time thread: it queues tasks and may wait for a helper.
constexpr std::size_t MAX_PIECE_HELPERS = 8;
void RunPieces(TaskManager* pool, std::size_t count, const std::function<void(std::size_t)>& piece);

}  // namespace dwsinger2
