/*
 * Drives a TaskManager pool through its life: Initialize starts workers, AddTask gives a task to
 * the pool, LendTask only borrows one, and Finalize stops work but keeps what is waiting.
 * Initialize(0) accepts tasks without running any, which lets a test look at the queue at rest.
 * Latches hold tasks at known points so that the order of events does not depend on timing.
 */
#include "engine/foundation/dw_task_manager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <future>
#include <latch>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

namespace dwsinger2 {
namespace {

// What happened to one task, readable after the pool has let it go.
struct Probe {
  // Atomic because a worker writes them while the test thread may read.
  std::atomic<int> runs{0};
  std::atomic<bool> destroyed{false};
};

class ProbeTask : public TaskManager::ITask {
 public:
  explicit ProbeTask(Probe& probe, std::function<void()> body = {}, unsigned long long id = 0)
      : probe_(probe), body_(std::move(body)), id_(id) {}
  ~ProbeTask() override { probe_.destroyed = true; }
  void SetTaskId(unsigned long long id) override { id_ = id; }
  unsigned long long GetTaskId() const override { return id_; }
  void Run() override {
    // Counted before the body, so a body that throws still leaves its run on record.
    ++probe_.runs;
    if (body_) {
      body_();
    }
  }

 private:
  Probe& probe_;
  std::function<void()> body_;
  unsigned long long id_;
};

TEST(TaskManager, RefusesTasksWhileNotRunningAndCountsIdsFromOne) {
  TaskManager pool;
  Probe before;
  auto kept = std::make_unique<ProbeTask>(before);
  EXPECT_EQ(pool.AddTask(kept.get()), TaskManager::INVALID_ID);

  ASSERT_TRUE(pool.Initialize(0));
  Probe probes[3];
  for (unsigned long long expected = 1; expected <= 3; ++expected) {
    EXPECT_EQ(pool.AddTask(new ProbeTask(probes[expected - 1])), expected);
  }
  pool.Finalize();
  EXPECT_EQ(pool.AddTask(kept.get()), TaskManager::INVALID_ID);

  // The refused task still belongs to the caller.
  EXPECT_FALSE(before.destroyed);
  kept.reset();
  EXPECT_TRUE(before.destroyed);
}

TEST(TaskManager, RunsNewestTaskFirst) {
  TaskManager pool;
  ASSERT_TRUE(pool.Initialize(1));
  std::latch blocker_started(1);
  std::latch release_blocker(1);
  std::latch all_done(3);
  std::vector<int> order;  // written only by the single worker
  Probe blocker_probe;
  pool.AddTask(new ProbeTask(blocker_probe, [&] {
    blocker_started.count_down();
    release_blocker.wait();
  }));
  // The worker must already be inside the blocker: it takes the newest task first, so otherwise it
  // could pick a later one before all three are queued.
  blocker_started.wait();

  Probe probes[3];
  for (int i = 0; i < 3; ++i) {
    pool.AddTask(new ProbeTask(probes[i], [&order, &all_done, i] {
      order.push_back(i);
      all_done.count_down();
    }));
  }
  release_blocker.count_down();
  all_done.wait();
  EXPECT_EQ(order, (std::vector<int>{2, 1, 0}));
  pool.Finalize();
}

// A lent task stays its owner's whether it runs, is cancelled or is still waiting when the pool goes.
TEST(TaskManager, LentTasksRunAndCancelWithoutBeingDeleted) {
  Probe waiting_probe;
  ProbeTask waiting(waiting_probe, {}, 7);
  {
    TaskManager pool;
    ASSERT_TRUE(pool.Initialize(0));
    EXPECT_NE(pool.LendTask(waiting), TaskManager::INVALID_ID);
    // Cancelling goes by the id the task carries, here 7 from its constructor, and frees it to be
    // lent again; the second loan is still waiting when the pool is destroyed.
    EXPECT_TRUE(pool.CancelTask(7));
    EXPECT_NE(pool.LendTask(waiting), TaskManager::INVALID_ID);
  }
  EXPECT_EQ(waiting_probe.runs, 0);
  EXPECT_FALSE(waiting_probe.destroyed);

  TaskManager pool;
  ASSERT_TRUE(pool.Initialize(1));
  Probe lent_probe;
  // One object is lent twice and must run twice; the single worker keeps the two runs from
  // overlapping.
  std::latch ran(2);
  ProbeTask lent(lent_probe, [&] { ran.count_down(); }, 8);
  EXPECT_NE(pool.LendTask(lent), TaskManager::INVALID_ID);
  EXPECT_NE(pool.LendTask(lent), TaskManager::INVALID_ID);
  ran.wait();
  pool.Finalize();
  EXPECT_EQ(lent_probe.runs, 2);
  EXPECT_FALSE(lent_probe.destroyed);
  EXPECT_EQ(pool.LendTask(lent), TaskManager::INVALID_ID);
}

TEST(TaskManager, CancelDeletesWaitingTaskUnrun) {
  TaskManager pool;
  ASSERT_TRUE(pool.Initialize(0));
  std::latch others_done(2);
  Probe probes[3];
  for (unsigned long long id = 1; id <= 3; ++id) {
    pool.AddTask(new ProbeTask(probes[id - 1], [&] { others_done.count_down(); }, id * 10));
  }
  EXPECT_FALSE(pool.CancelTask(TaskManager::INVALID_ID));
  EXPECT_FALSE(pool.CancelTask(2));  // ids are the tasks' own, not AddTask's
  EXPECT_TRUE(pool.CancelTask(20));
  EXPECT_TRUE(probes[1].destroyed);
  EXPECT_FALSE(pool.CancelTask(20));

  // Initialize may be called again on a running pool; the new worker takes the two tasks left,
  // which open the latch.
  ASSERT_TRUE(pool.Initialize(1));
  others_done.wait();
  pool.Finalize();
  EXPECT_EQ(probes[0].runs, 1);
  EXPECT_EQ(probes[1].runs, 0);
  EXPECT_EQ(probes[2].runs, 1);
}

TEST(TaskManager, CancelOfRunningTaskIsRefused) {
  TaskManager pool;
  ASSERT_TRUE(pool.Initialize(1));
  std::latch started(1);
  std::latch release(1);
  Probe probe;
  pool.AddTask(new ProbeTask(
      probe,
      [&] {
        started.count_down();
        release.wait();
      },
      7));
  // Once started, the task is no longer waiting, so cancelling does not find it; Finalize then
  // waits for it to end and be deleted.
  started.wait();
  EXPECT_FALSE(pool.CancelTask(7));
  release.count_down();
  pool.Finalize();
  EXPECT_EQ(probe.runs, 1);
  EXPECT_TRUE(probe.destroyed);
}

TEST(TaskManager, FinalizeKeepsWaitingTasksForLaterInitialize) {
  TaskManager pool;
  ASSERT_TRUE(pool.Initialize(0));
  std::latch done(1);
  Probe waiting;
  EXPECT_EQ(pool.AddTask(new ProbeTask(waiting, [&] { done.count_down(); })), 1u);
  // Finalize neither runs nor deletes what waits; the next Initialize with a worker picks it up.
  pool.Finalize();
  EXPECT_EQ(waiting.runs, 0);
  EXPECT_FALSE(waiting.destroyed);

  ASSERT_TRUE(pool.Initialize(1));
  done.wait();
  pool.Finalize();
  EXPECT_EQ(waiting.runs, 1);
  EXPECT_TRUE(waiting.destroyed);
}

TEST(TaskManager, FinalizeWaitsForTheRunningTask) {
  TaskManager pool;
  ASSERT_TRUE(pool.Initialize(1));
  std::latch started(1);
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<bool> finished{false};
  Probe probe;
  pool.AddTask(new ProbeTask(probe, [&] {
    started.count_down();
    released.wait();
    finished = true;
  }));
  started.wait();
  std::thread owner([&] {
    pool.Finalize();
    EXPECT_TRUE(finished);
  });
  // The release may come before or after Finalize begins; in both cases Finalize may return only
  // once the body has set finished.
  release.set_value();
  owner.join();
  EXPECT_TRUE(probe.destroyed);
}

TEST(TaskManager, DestructorDeletesWaitingTasksUnrun) {
  Probe probes[2];
  {
    TaskManager pool;
    ASSERT_TRUE(pool.Initialize(0));
    pool.AddTask(new ProbeTask(probes[0]));
    pool.AddTask(new ProbeTask(probes[1]));
  }
  for (const Probe& probe : probes) {
    EXPECT_EQ(probe.runs, 0);
    EXPECT_TRUE(probe.destroyed);
  }
}

TEST(TaskManager, ThrowingTaskIsCountedAndDeletedAndTheWorkerGoesOn) {
  TaskManager pool;
  ASSERT_TRUE(pool.Initialize(0));
  std::latch after(1);
  Probe later;
  Probe thrower;
  // Both tasks are queued before a worker exists, and the newest goes first, so the thrower runs
  // ahead of this one on the same worker; the latch opens only if the worker survived the
  // exception.
  pool.AddTask(new ProbeTask(later, [&] { after.count_down(); }));
  pool.AddTask(new ProbeTask(thrower, [] { throw std::runtime_error("task failed"); }));
  ASSERT_TRUE(pool.Initialize(1));
  after.wait();
  pool.Finalize();
  EXPECT_TRUE(thrower.destroyed);
  EXPECT_EQ(later.runs, 1);
  EXPECT_EQ(pool.GetFailedTaskCount(), 1u);
}

TEST(TaskManager, TaskMayAddToItsOwnPool) {
  TaskManager pool;
  ASSERT_TRUE(pool.Initialize(1));
  std::latch done(1);
  Probe inner;
  Probe outer;
  // The inner AddTask runs on the pool's only worker, so it must not need a lock held around Run,
  // and the inner task can start only after the outer one returns.
  pool.AddTask(new ProbeTask(outer, [&] { pool.AddTask(new ProbeTask(inner, [&] { done.count_down(); })); }));
  done.wait();
  pool.Finalize();
  EXPECT_EQ(inner.runs, 1);
}

TEST(TaskManager, ManyWorkersRunEveryTaskOnce) {
  constexpr int kTasks = 500;
  TaskManager pool;
  ASSERT_TRUE(pool.Initialize(4));
  std::latch done(kTasks);
  // Sized once, because atomics can be neither copied nor moved and the tasks hold references to
  // the elements.
  std::vector<Probe> probes(kTasks);
  for (Probe& probe : probes) {
    EXPECT_NE(pool.AddTask(new ProbeTask(probe, [&] { done.count_down(); })), TaskManager::INVALID_ID);
  }
  done.wait();
  // The latch opens inside the last body, before that task is deleted, so Finalize must come
  // before destroyed is read.
  pool.Finalize();
  for (const Probe& probe : probes) {
    ASSERT_EQ(probe.runs, 1);
    ASSERT_TRUE(probe.destroyed);
  }
}

TEST(TaskManager, RefusesNullTask) {
  TaskManager pool;
  ASSERT_TRUE(pool.Initialize(0));
  EXPECT_THROW(pool.AddTask(nullptr), std::invalid_argument);
}

TEST(TaskManager, MemberFunctionTaskCallsTheMemberAndKeepsItsId) {
  struct Counter {
    int calls = 0;
    void Bump() { ++calls; }
  } counter;
  TaskManager::ClassFunctionTaskWithoutArgument<Counter> task(counter, &Counter::Bump);
  task.SetTaskId(42);
  task.Run();
  // The task works on the caller's object, not on a copy, or calls would still be 0.
  EXPECT_EQ(counter.calls, 1);
  EXPECT_EQ(task.GetTaskId(), 42u);
}

}  // namespace
}  // namespace dwsinger2
