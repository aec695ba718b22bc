// The process-wide cache of read-only data: one load per key while anyone holds it, held data freed with its
// last handle, failures remembered by no one, and users loading one key at once served by one load.
#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/foundation/dw_shared_load_cache.h"

namespace dwsinger2 {
namespace {

struct Loaded {
  std::string text;
};

class SharedLoadCacheTest : public ::testing::Test {
 protected:
  // A loader that writes the key's text and counts its calls.
  SharedLoadCache<Loaded>::Loader Writing(const std::string& text) {
    return [this, text](Loaded& loaded) {
      ++loads;
      loaded.text = text;
      return 0ul;
    };
  }

  SharedLoadCache<Loaded> cache;
  std::atomic<int> loads{0};
};

TEST_F(SharedLoadCacheTest, HoldersOfAKeyShareOneLoadUntilTheLastGoes) {
  auto first = cache.Get("a", Writing("one"));
  auto second = cache.Get("a", Writing("two"));
  auto other = cache.Get("b", Writing("three"));
  ASSERT_NE(first.value, nullptr);
  EXPECT_EQ(first.value, second.value);
  EXPECT_EQ(second.value->text, "one");
  EXPECT_EQ(other.value->text, "three");
  EXPECT_EQ(loads, 2);
  EXPECT_EQ(cache.GetSize(), 2u);

  other = {};
  first = {};
  EXPECT_EQ(cache.GetSize(), 1u);
  second = {};
  EXPECT_EQ(cache.GetSize(), 0u);
  EXPECT_EQ(cache.Get("a", Writing("four")).value->text, "four");
  EXPECT_EQ(loads, 3);
}

TEST_F(SharedLoadCacheTest, FailedLoadsAreRememberedByNoOne) {
  const auto failing = [this](Loaded&) -> unsigned long {
    ++loads;
    return 2;
  };
  const auto throwing = [this](Loaded&) -> unsigned long {
    ++loads;
    throw std::runtime_error("unreadable");
  };
  const auto refused = cache.Get("a", failing);
  EXPECT_EQ(refused.value, nullptr);
  EXPECT_EQ(refused.status, 2u);
  EXPECT_THROW(cache.Get("a", throwing), std::runtime_error);
  EXPECT_EQ(cache.GetSize(), 0u);
  const auto loaded = cache.Get("a", Writing("one"));
  EXPECT_EQ(loaded.status, 0u);
  EXPECT_EQ(loaded.value->text, "one");
  EXPECT_EQ(loads, 3);
}

TEST_F(SharedLoadCacheTest, HandlesMayOutliveTheCache) {
  auto cache_of_its_own = std::make_unique<SharedLoadCache<Loaded>>();
  auto held = cache_of_its_own->Get("a", Writing("one"));
  cache_of_its_own.reset();
  EXPECT_EQ(held.value->text, "one");
}

TEST_F(SharedLoadCacheTest, UsersLoadingOneKeyAtOnceGetOneLoad) {
  constexpr int USERS = 8;
  std::latch start(USERS);
  std::vector<SharedLoadCache<Loaded>::Result> results(USERS);
  std::vector<std::thread> users;
  for (int i = 0; i < USERS; ++i) {
    users.emplace_back([&, i] {
      start.arrive_and_wait();
      results[static_cast<std::size_t>(i)] = cache.Get("a", Writing("one"));
    });
  }
  for (std::thread& user : users) user.join();
  EXPECT_EQ(loads, 1);
  for (const auto& result : results) EXPECT_EQ(result.value, results.front().value);
  EXPECT_EQ(cache.GetSize(), 1u);
}

}  // namespace
}  // namespace dwsinger2
