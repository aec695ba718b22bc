/*
 * Runs two prefetchers over a shared partial cache, and a separate full cache, on one task pool
 * while another thread stops background work and releases caches at random moments. Upstream
 * frames follow a known ramp, so a returned frame can be checked from its position alone. The
 * reading threads do a fixed number of rounds, and the controller runs until they have ended.
 * Short reads are accepted; what counts is that no returned value is wrong.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>
#include <vector>

#include "engine/foundation/dw_task_manager.h"
#include "engine/parameters/dw_exclusive_full_parameter_cache.h"
#include "engine/parameters/dw_exclusive_partial_parameter_cache.h"
#include "engine/parameters/dw_generated_parameters.h"
#include "engine/parameters/dw_parameter_cache_reader.h"
#include "engine/parameters/dw_parameter_prefetcher.h"
#include "tests/support/dw_fake_label.h"
#include "tests/support/dw_scripted_node.h"

namespace dwsinger2 {
namespace {

using dwtest::RampNode;

constexpr std::size_t D = 3;
constexpr std::size_t END = 3000;

// Counts frames that differ from the ramp.
std::size_t Wrong(const GeneratedParameters<double>& out, std::size_t first, std::size_t count) {
  std::size_t wrong = 0;
  for (std::size_t i = 0; i < count; ++i)
    for (std::size_t d = 0; d < D; ++d) wrong += out.FrameParameterVector(i)[d] != RampNode::Ramp(first + i, d);
  return wrong;
}

// A reader thread: random reads and seeks over a prefetcher, every frame checked against the ramp.
void ReadAtRandom(ParameterPrefetcher<double>& prefetcher, unsigned seed, std::atomic<std::size_t>& wrong) {
  // A fixed seed repeats the same random numbers in each run, though not the same interleaving of
  // threads.
  std::mt19937 random(seed);
  GeneratedParameters<double> out(40, D);
  for (int i = 0; i < 20000; ++i) {
    if (random() % 50 == 0) prefetcher.Seek(static_cast<int>(random() % END), std::ios_base::beg);
    // Taken before Read, which moves the position on; the frames returned start here.
    const std::size_t position = prefetcher.GetPosition();
    const std::size_t asked = 1 + random() % 40;
    const std::size_t got = prefetcher.Read(asked, out);
    wrong += Wrong(out, position, got);
    // A short read at the end of the ramp calls for a new position, or later reads would mostly
    // return nothing. A short read before END just goes on from where it stopped.
    if (got < asked && position + got >= END) prefetcher.Seek(static_cast<int>(random() % END), std::ios_base::beg);
  }
}

TEST(BackgroundStressTest, ReadersChainsAndReleasesKeepEveryFrameRight) {
  // Declared first and so destroyed last, after the caches and prefetchers that were given a
  // pointer to it.
  TaskManager pool;
  pool.Initialize(3);
  const dwtest::FakeLabel label = dwtest::FakeLabel::FromPhonemes({"a"}, {END});

  // Two prefetchers, one blocking and one not, share a partial cache through their own readers.
  RampNode network(D, END);
  ExclusivePartialParameterCache<double> shared(network, D, &pool);
  ParameterCacheReader<double> reader_a(shared, nullptr, "a");
  ParameterCacheReader<double> reader_b(shared, nullptr, "b");
  ParameterPrefetcher<double> blocking(reader_a, &pool, D, 60, "blocking");
  ParameterPrefetcher<double> non_blocking(reader_b, &pool, D, 100, "non-blocking");
  non_blocking.SetBlockFlag(false);
  ASSERT_TRUE(blocking.Open(label));
  ASSERT_TRUE(non_blocking.Open(label));
  // A full cache read back without filling, so that its passes chain in the background.
  RampNode curve(D, END);
  ExclusiveFullParameterCache<double> full(curve, D, &pool);

  std::atomic<std::size_t> wrong{0};
  std::atomic<bool> done{false};
  std::vector<std::thread> threads;
  threads.emplace_back([&] { ReadAtRandom(blocking, 1, wrong); });
  threads.emplace_back([&] { ReadAtRandom(non_blocking, 2, wrong); });
  threads.emplace_back([&] {
    std::mt19937 random(3);
    GeneratedParameters<double> out(300, D);
    for (int i = 0; i < 10000; ++i) {
      const std::size_t begin = random() % END;
      const std::size_t count = 1 + random() % 300;
      const bool fill = random() % 10 == 0;
      // Get may return fewer frames than asked, as when begin is 2900 and count 300 with END at
      // 3000, so only the returned number is checked.
      wrong += Wrong(out, begin, full.Get(begin, count, out, fill));
    }
  });
  std::thread controller([&] {
    std::mt19937 random(4);
    while (!done) {
      switch (random() % 5) {
        case 0: blocking.StopAsyncProcessing(); break;
        case 1: non_blocking.ReleaseCache(); break;
        case 2: shared.ReleaseCache(); break;
        case 3: full.ReleaseCache(); break;
        default: shared.StopAsyncProcessing(); break;
      }
      std::this_thread::yield();
    }
  });
  // The readers end by themselves, and done is set after their joins, which keeps the controller
  // interfering up to the last read. It is joined before the objects it refers to go out of scope.
  for (std::thread& thread : threads) thread.join();
  done = true;
  controller.join();
  EXPECT_EQ(wrong, 0u);
}

}  // namespace
}  // namespace dwsinger2
