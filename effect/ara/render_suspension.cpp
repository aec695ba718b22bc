#include "effect/ara/render_suspension.h"

// Both sides use sequentially consistent operations: a change that raised the count either sees the block's
// entry and waits for it, or the block sees the raised count and backs out.

void RenderSuspension::Suspend() {
  count_.fetch_add(1);
  for (int inside = inside_.load(); inside != 0; inside = inside_.load()) inside_.wait(inside);
}

void RenderSuspension::Resume() {
  int count = count_.load();
  while (count > 0 && !count_.compare_exchange_weak(count, count - 1)) {
  }
}

bool RenderSuspension::TryEnter() {
  inside_.fetch_add(1);
  if (count_.load() > 0 || freezing_.load()) {
    Leave();
    return false;
  }
  return true;
}

void RenderSuspension::Leave() {
  if (inside_.fetch_sub(1) == 1) inside_.notify_all();
}
