#include "engine/foundation/dw_parallel_pieces.h"

#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <latch>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/foundation/dw_task_manager.h"

namespace dwsinger2 {
namespace {

// A task that keeps one of its pool's places until it is let go.
class PlaceHolder : public TaskManager::ITask {
 public:
  void SetTaskId(unsigned long long id) override { id_ = id; }
  unsigned long long GetTaskId() const override { return id_; }
  void Run() override {
    started.count_down();
    go.wait();
  }

  std::latch started{1};
  std::latch go{1};

 private:
  unsigned long long id_ = 1;
};

TEST(RunPiecesTest, EveryPieceRunsOnceWhateverThePool) {
  TaskManager running;
  ASSERT_TRUE(running.Initialize(3));
  TaskManager held;
  ASSERT_TRUE(held.Initialize(3));
  held.Hold();
  TaskManager stopped;
  struct Case {
    const char* name;
    TaskManager* pool;
    std::size_t count;
  };
  const Case cases[] = {
      {"no pool", nullptr, 40},     {"running pool", &running, 40}, {"one piece", &running, 1},
      {"no piece", &running, 0},    {"held pool", &held, 40},       {"pool not running", &stopped, 40},
      {"more pieces than helpers", &running, 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::atomic<int>> runs(c.count);
    RunPieces(c.pool, c.count, [&](std::size_t i) { ++runs[i]; });
    for (std::size_t i = 0; i < c.count; ++i) EXPECT_EQ(runs[i].load(), 1) << "piece " << i;
  }
  held.Release();
}

TEST(RunPiecesTest, PiecesGoSideBySideOnTheSharedWorkers) {
  TaskManager pool;
  ASSERT_TRUE(pool.Initialize(1));
  // Each of the two pieces waits for the other: the call returns only when a helper runs one of them while the
  // caller runs the other.
  std::barrier both(2);
  std::vector<std::thread::id> threads(2);
  RunPieces(&pool, 2, [&](std::size_t i) {
    threads[i] = std::this_thread::get_id();
    both.arrive_and_wait();
  });
  EXPECT_NE(threads[0], threads[1]);
}

TEST(RunPiecesTest, CallerRunsThePiecesWhenThePoolHasNoPlace) {
  TaskManager pool;
  ASSERT_TRUE(pool.Initialize(1));
  PlaceHolder holder;
  ASSERT_NE(pool.LendTask(holder), TaskManager::INVALID_ID);
  holder.started.wait();
  // The pool's one place is taken: the helpers wait in its queue and the caller runs every piece itself.
  const std::thread::id caller = std::this_thread::get_id();
  std::atomic<int> elsewhere{0};
  std::atomic<int> runs{0};
  RunPieces(&pool, 8, [&](std::size_t) {
    ++runs;
    if (std::this_thread::get_id() != caller) ++elsewhere;
  });
  EXPECT_EQ(runs.load(), 8);
  EXPECT_EQ(elsewhere.load(), 0);
  holder.go.count_down();
  pool.Finalize();
}

TEST(RunPiecesTest, FirstFailureIsRethrownAfterThePiecesTaken) {
  TaskManager pool;
  ASSERT_TRUE(pool.Initialize(3));
  for (TaskManager* p : {static_cast<TaskManager*>(nullptr), &pool}) {
    SCOPED_TRACE(p == nullptr ? "no pool" : "pool");
    std::atomic<int> inside{0};
    std::atomic<int> runs{0};
    EXPECT_THROW(RunPieces(p, 100,
                           [&](std::size_t i) {
                             ++inside;
                             ++runs;
                             --inside;
                             if (i == 3) throw std::runtime_error("piece 3 failed");
                           }),
                 std::runtime_error);
    // Alone, the caller stops at the failure; pieces of a pool may have run beside it.
    if (p == nullptr) {
      EXPECT_EQ(runs.load(), 4);
    }
    // Nothing of the job runs once the call has returned.
    EXPECT_EQ(inside.load(), 0);
  }
}

}  // namespace
}  // namespace dwsinger2
