#include "engine/foundation/dw_worker_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <barrier>
#include <functional>
#include <future>
#include <latch>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/foundation/dw_task_manager.h"
#include "tests/support/dw_thread_count.h"

namespace dwsinger2 {
namespace {

// A task that runs a function and tells when it has been deleted.
class FunctionTask : public TaskManager::ITask {
 public:
  explicit FunctionTask(std::function<void()> body, std::atomic<bool>* destroyed = nullptr)
      : body_(std::move(body)), destroyed_(destroyed) {}
  ~FunctionTask() override {
    if (destroyed_ != nullptr) *destroyed_ = true;
  }
  void SetTaskId(unsigned long long id) override { id_ = id; }
  unsigned long long GetTaskId() const override { return id_; }
  void Run() override { body_(); }

 private:
  std::function<void()> body_;
  std::atomic<bool>* destroyed_;
  unsigned long long id_ = TaskManager::INVALID_ID;
};

TEST(WorkerPool, EveryManagerSharesTheOneSetOfWorkersWhichGoesWithTheLast) {
  ASSERT_EQ(WorkerPool::RunningWorkerCount(), 0u);
  // A thread started and joined first lets the process start what it starts with its first thread (a
  // sanitizer's own) before the count.
  std::thread([] {}).join();
  const std::size_t before = dwtest::CountProcessThreads();
  {
    TaskManager idle;
    ASSERT_TRUE(idle.Initialize(0));
    EXPECT_EQ(WorkerPool::RunningWorkerCount(), 0u) << "a pool that runs nothing starts no worker";
  }
  auto first = std::make_unique<TaskManager>();
  ASSERT_TRUE(first->Initialize(2));
  const std::size_t workers = WorkerPool::RunningWorkerCount();
  EXPECT_EQ(workers, std::max<std::size_t>(WorkerPool::DefaultWorkerCount(), 2));
  EXPECT_EQ(dwtest::CountProcessThreads(), before + workers);

  // Further managers whose limits the workers already cover (a larger limit would grow the pool on a machine of
  // fewer processors).
  std::vector<std::unique_ptr<TaskManager>> others(3);
  for (auto& other : others) {
    other = std::make_unique<TaskManager>();
    ASSERT_TRUE(other->Initialize(static_cast<unsigned long>(workers)));
  }
  EXPECT_EQ(WorkerPool::RunningWorkerCount(), workers) << "further managers bring no thread";
  EXPECT_EQ(dwtest::CountProcessThreads(), before + workers);

  // Whichever order the managers go in, the workers stay until the last and are joined with it.
  first.reset();
  others[1]->Finalize();
  others[0].reset();
  EXPECT_EQ(WorkerPool::RunningWorkerCount(), workers);
  others[1].reset();
  others[2]->Finalize();
  EXPECT_EQ(WorkerPool::RunningWorkerCount(), 0u);
  EXPECT_EQ(dwtest::CountProcessThreads(), before);

  // And a later manager starts them again.
  ASSERT_TRUE(others[2]->Initialize(1));
  std::latch ran(1);
  others[2]->AddTask(new FunctionTask([&] { ran.count_down(); }));
  ran.wait();
  others.clear();
  EXPECT_EQ(dwtest::CountProcessThreads(), before);
}

TEST(WorkerPool, AManagerRunsAtMostItsLimitOfTasksAtOnceAndReachesItBeyondTheProcessors) {
  const struct Case {
    const char* name;
    std::size_t limit;
  } cases[] = {
      {"one", 1},
      {"two", 2},
      {"more than the processors", WorkerPool::DefaultWorkerCount() + 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TaskManager pool;
    ASSERT_TRUE(pool.Initialize(static_cast<unsigned long>(c.limit)));
    // Tasks meet in groups of the limit: each group only passes when all its tasks run at once, and a task
    // beyond the limit would raise the high mark.
    constexpr std::size_t kGroups = 6;
    std::barrier group(static_cast<std::ptrdiff_t>(c.limit));
    std::atomic<std::size_t> running{0};
    std::atomic<std::size_t> most{0};
    std::latch done(static_cast<std::ptrdiff_t>(kGroups * c.limit));
    for (std::size_t i = 0; i < kGroups * c.limit; ++i) {
      pool.AddTask(new FunctionTask([&] {
        const std::size_t now = ++running;
        std::size_t seen = most;
        while (now > seen && !most.compare_exchange_weak(seen, now)) {
        }
        group.arrive_and_wait();
        --running;
        done.count_down();
      }));
    }
    done.wait();
    pool.Finalize();
    EXPECT_EQ(most, c.limit);
  }
}

// Two managers with long queues on workers that all are busy: each worker takes its next task from the
// managers in turn, so both queues go down together rather than one after the other.
TEST(WorkerPool, ManagersWithLongQueuesTakeTurns) {
  const std::size_t workers = WorkerPool::DefaultWorkerCount();
  TaskManager first;
  TaskManager second;
  ASSERT_TRUE(first.Initialize(static_cast<unsigned long>(workers)));
  ASSERT_TRUE(second.Initialize(static_cast<unsigned long>(workers)));
  ASSERT_EQ(WorkerPool::RunningWorkerCount(), workers);

  std::latch started(static_cast<std::ptrdiff_t>(workers));
  std::promise<void> open;
  std::shared_future<void> opened = open.get_future().share();
  for (std::size_t i = 0; i < workers; ++i) {
    first.AddTask(new FunctionTask([&] {
      started.count_down();
      opened.wait();
    }));
  }
  started.wait();

  constexpr int kTasks = 60;
  std::mutex order_mutex;
  std::string order;  // guarded by order_mutex; which manager's task began, in turn
  std::latch done(2 * kTasks);
  const auto queue = [&](TaskManager& pool, char name) {
    for (int i = 0; i < kTasks; ++i) {
      pool.AddTask(new FunctionTask([&, name] {
        {
          std::lock_guard<std::mutex> lock(order_mutex);
          order.push_back(name);
        }
        done.count_down();
      }));
    }
  };
  queue(first, 'a');
  queue(second, 'b');
  open.set_value();
  done.wait();
  first.Finalize();
  second.Finalize();

  const std::string start = order.substr(0, kTasks / 2);
  SCOPED_TRACE(order);
  EXPECT_GE(std::count(start.begin(), start.end(), 'a'), kTasks / 8);
  EXPECT_GE(std::count(start.begin(), start.end(), 'b'), kTasks / 8);
}

// The tasks of an urgent manager (the render heard) start before those of the others (a render made ahead)
// whenever a worker comes free, however long the others' queues are.
TEST(WorkerPool, AnUrgentManagersTasksStartBeforeTheOthers) {
  const std::size_t workers = WorkerPool::DefaultWorkerCount();
  TaskManager busy;
  TaskManager spare;
  TaskManager heard;
  for (TaskManager* pool : {&busy, &spare, &heard}) ASSERT_TRUE(pool->Initialize(static_cast<unsigned long>(workers)));
  heard.SetUrgent(true);
  EXPECT_TRUE(heard.IsUrgent());
  EXPECT_FALSE(spare.IsUrgent());

  std::latch started(static_cast<std::ptrdiff_t>(workers));
  std::promise<void> open;
  std::shared_future<void> opened = open.get_future().share();
  for (std::size_t i = 0; i < workers; ++i) {
    busy.AddTask(new FunctionTask([&] {
      started.count_down();
      opened.wait();
    }));
  }
  started.wait();

  constexpr int kTasks = 60;
  std::mutex order_mutex;
  std::string order;  // guarded by order_mutex; which manager's task began, in turn
  std::latch done(2 * kTasks);
  const auto queue = [&](TaskManager& pool, char name) {
    for (int i = 0; i < kTasks; ++i) {
      pool.AddTask(new FunctionTask([&, name] {
        {
          std::lock_guard<std::mutex> lock(order_mutex);
          order.push_back(name);
        }
        done.count_down();
      }));
    }
  };
  // The spare manager's tasks wait first, and the workers' turn comes to it first.
  queue(spare, 's');
  queue(heard, 'h');
  open.set_value();
  done.wait();
  for (TaskManager* pool : {&busy, &spare, &heard}) pool->Finalize();

  const std::string start = order.substr(0, kTasks / 2);
  SCOPED_TRACE(order);
  EXPECT_EQ(std::count(start.begin(), start.end(), 's'), 0);
}

// Finalize waits for the manager's own running task, not for another's, and starts none of its waiting ones
// while the shared workers go on for the other manager.
TEST(WorkerPool, FinalizeOfOneManagerWaitsForItsOwnTasksOnly) {
  TaskManager leaving;
  TaskManager staying;
  ASSERT_TRUE(leaving.Initialize(1));
  // A limit of 2 makes the pool run two tasks at once on a machine of one processor too; staying runs one.
  ASSERT_TRUE(staying.Initialize(2));

  std::latch both_started(2);
  std::promise<void> let_leaving_go;
  std::promise<void> let_staying_go;
  std::shared_future<void> leaving_released = let_leaving_go.get_future().share();
  std::shared_future<void> staying_released = let_staying_go.get_future().share();
  std::atomic<bool> leaving_finished{false};
  std::atomic<bool> leaving_deleted{false};
  leaving.AddTask(new FunctionTask(
      [&] {
        both_started.count_down();
        leaving_released.wait();
        leaving_finished = true;
      },
      &leaving_deleted));
  staying.AddTask(new FunctionTask([&] {
    both_started.count_down();
    staying_released.wait();
  }));
  both_started.wait();

  std::atomic<bool> waiting_ran{false};
  std::atomic<bool> waiting_deleted{false};
  std::latch kept_ran(1);
  ASSERT_NE(leaving.AddTask(new FunctionTask(
                [&] {
                  waiting_ran = true;
                  kept_ran.count_down();
                },
                &waiting_deleted)),
            TaskManager::INVALID_ID);

  std::thread owner([&] {
    leaving.Finalize();
    EXPECT_TRUE(leaving_finished);
    EXPECT_TRUE(leaving_deleted);
  });
  // The running task is let go once Finalize has begun: until then a probe lent behind it cannot start (the
  // limit is one) and is withdrawn again.
  FunctionTask probe([] {});
  probe.SetTaskId(99);
  while (leaving.LendTask(probe) != TaskManager::INVALID_ID) {
    ASSERT_TRUE(leaving.CancelTask(99));
    std::this_thread::yield();
  }
  let_leaving_go.set_value();
  owner.join();  // returns while the other manager's task still runs
  EXPECT_FALSE(waiting_ran);
  EXPECT_FALSE(waiting_deleted);
  FunctionTask refused([] {});
  EXPECT_EQ(leaving.AddTask(&refused), TaskManager::INVALID_ID);

  // The other manager goes on with its next tasks.
  let_staying_go.set_value();
  std::latch next(1);
  ASSERT_NE(staying.AddTask(new FunctionTask([&] { next.count_down(); })), TaskManager::INVALID_ID);
  next.wait();
  staying.Finalize();

  // The kept task runs once its own manager runs again.
  ASSERT_TRUE(leaving.Initialize(1));
  kept_ran.wait();
  leaving.Finalize();
  EXPECT_TRUE(waiting_deleted);
}

TEST(WorkerPool, AHeldManagerRefusesTasksButRunsItsWaitingOnes) {
  TaskManager pool;
  TaskManager other;
  ASSERT_TRUE(pool.Initialize(1));
  // A limit of two grows the pool to a second worker on a machine of one processor, where the held manager's first
  // task keeps the only one busy until the other manager's task has run.
  ASSERT_TRUE(other.Initialize(2));
  std::latch started(1);
  std::promise<void> open;
  std::shared_future<void> opened = open.get_future().share();
  pool.AddTask(new FunctionTask([&] {
    started.count_down();
    opened.wait();
  }));
  started.wait();
  std::latch waiting_ran(1);
  ASSERT_NE(pool.AddTask(new FunctionTask([&] { waiting_ran.count_down(); })), TaskManager::INVALID_ID);

  pool.Hold();
  FunctionTask refused([] {});
  EXPECT_EQ(pool.AddTask(&refused), TaskManager::INVALID_ID);
  EXPECT_EQ(pool.LendTask(refused), TaskManager::INVALID_ID);
  EXPECT_EQ(pool.TryLendTask(refused), TaskManager::INVALID_ID);
  std::latch other_ran(1);
  EXPECT_NE(other.AddTask(new FunctionTask([&] { other_ran.count_down(); })), TaskManager::INVALID_ID)
      << "holding one manager holds no other";
  other_ran.wait();
  open.set_value();
  waiting_ran.wait();

  pool.Release();
  std::latch after_release(1);
  EXPECT_NE(pool.AddTask(new FunctionTask([&] { after_release.count_down(); })), TaskManager::INVALID_ID);
  after_release.wait();
}

TEST(WorkerPool, FailedTasksAreCountedByTheirOwnManager) {
  TaskManager failing;
  TaskManager sound;
  ASSERT_TRUE(failing.Initialize(2));
  ASSERT_TRUE(sound.Initialize(2));
  constexpr int kTasks = 20;
  std::latch done(2 * kTasks);
  for (int i = 0; i < kTasks; ++i) {
    failing.AddTask(new FunctionTask([&] {
      done.count_down();
      throw std::runtime_error("task failed");
    }));
    sound.AddTask(new FunctionTask([&] { done.count_down(); }));
  }
  done.wait();
  failing.Finalize();
  sound.Finalize();
  EXPECT_EQ(failing.GetFailedTaskCount(), static_cast<unsigned long long>(kTasks));
  EXPECT_EQ(sound.GetFailedTaskCount(), 0u);
}

// Managers starting, queueing from a try-only caller and finalizing on several threads at once, each tearing
// down while the others' tasks run.
TEST(WorkerPool, ManagersComeAndGoWhileOthersRun) {
  constexpr int kThreads = 4;
  constexpr int kRounds = 30;
  std::vector<std::thread> owners;
  std::atomic<int> ran{0};
  for (int t = 0; t < kThreads; ++t) {
    owners.emplace_back([&ran, t] {
      for (int round = 0; round < kRounds; ++round) {
        // Lent tasks outlive their pool.
        std::vector<std::unique_ptr<FunctionTask>> lent;
        TaskManager pool;
        ASSERT_TRUE(pool.Initialize(static_cast<unsigned long>(1 + (t + round) % 3)));
        for (int i = 0; i < 8; ++i) {
          lent.push_back(std::make_unique<FunctionTask>([&ran] { ++ran; }));
          if (pool.TryLendTask(*lent.back()) == TaskManager::INVALID_ID) pool.LendTask(*lent.back());
          pool.AddTask(new FunctionTask([&ran] { ++ran; }));
        }
        // Every other round tears down with tasks still waiting.
        if (round % 2 == 0) pool.Finalize();
      }
    });
  }
  for (std::thread& owner : owners) owner.join();
  EXPECT_EQ(WorkerPool::RunningWorkerCount(), 0u);
}

}  // namespace
}  // namespace dwsinger2
