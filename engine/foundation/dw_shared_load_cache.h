#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

namespace dwsinger2 {

// Read-only data loaded once per process and lent to every user of the same key as an immutable handle. The
// cache holds no data itself: an entry lives while a handle does and goes with the last one. Users asking
// for a key while it loads wait for that load instead of loading again; a failed load is remembered by no one.
template <typename T>
class SharedLoadCache {
 public:
  // Fills the fresh object and answers 0, or the number of the failure.
  using Loader = std::function<unsigned long(T& loaded)>;
  struct Result {
    std::shared_ptr<const T> value;  // null when the load failed
    unsigned long status = 0;
  };

  // The data of `key`, loaded by `load` when no one holds it. An exception of `load` reaches every caller
  // that waited for it.
  Result Get(const std::string& key, const Loader& load) {
    std::unique_lock<std::mutex> lock(state_->mutex);
    auto found = state_->entries.find(key);
    if (found != state_->entries.end()) {
      if (std::shared_ptr<const T> value = found->second.value.lock()) return {std::move(value), 0};
      if (found->second.loading.valid()) {
        std::shared_future<Result> loading = found->second.loading;
        lock.unlock();
        return loading.get();
      }
    }
    // Nobody holds the key, or its last handle is going: a new load under a new number.
    std::promise<Result> promise;
    Entry& entry = state_->entries[key];
    entry.id = ++state_->last_id;
    entry.value.reset();
    entry.loading = promise.get_future().share();
    const std::uint64_t id = entry.id;
    lock.unlock();

    Result result;
    try {
      auto loaded = std::make_unique<T>();
      result.status = load(*loaded);
      if (result.status == 0) result.value = std::shared_ptr<const T>(loaded.release(), Release{state_, key, id});
    } catch (...) {
      Settle(key, id, nullptr);
      promise.set_exception(std::current_exception());
      throw;
    }
    Settle(key, id, result.value);
    promise.set_value(result);
    return result;
  }

  // Keys held or loading.
  std::size_t GetSize() const {
    const std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->entries.size();
  }

 private:
  struct Entry {
    std::uint64_t id = 0;
    std::weak_ptr<const T> value;
    std::shared_future<Result> loading;  // valid while the load runs
  };
  struct State {
    std::mutex mutex;
    std::map<std::string, Entry> entries;  // guarded by mutex
    std::uint64_t last_id = 0;             // guarded by mutex
  };

  // Deletes the data and forgets its entry, unless the key has been loaded anew meanwhile. It holds the
  // state weakly, so that handles may outlive the cache.
  struct Release {
    std::weak_ptr<State> state;
    std::string key;
    std::uint64_t id;

    void operator()(const T* value) const {
      delete value;
      const std::shared_ptr<State> held = state.lock();
      if (held == nullptr) return;
      const std::lock_guard<std::mutex> lock(held->mutex);
      auto found = held->entries.find(key);
      if (found != held->entries.end() && found->second.id == id) held->entries.erase(found);
    }
  };

  // The end of load `id`: its entry keeps the data, or goes when there is none.
  void Settle(const std::string& key, std::uint64_t id, const std::shared_ptr<const T>& value) {
    const std::lock_guard<std::mutex> lock(state_->mutex);
    auto found = state_->entries.find(key);
    if (found == state_->entries.end() || found->second.id != id) return;
    if (value == nullptr) {
      state_->entries.erase(found);
    } else {
      found->second.value = value;
      found->second.loading = {};
    }
  }

  std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace dwsinger2
