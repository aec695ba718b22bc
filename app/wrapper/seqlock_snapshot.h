#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <type_traits>

// A value one thread writes and any thread reads whole, without a lock: a sequence count around words that are
// each atomic. Only one thread may write at a time; readers retry while a write is under way.
template <typename T>
class SeqLockSnapshot {
  static_assert(std::is_trivially_copyable_v<T>, "a snapshot is copied word by word");

 public:
  explicit SeqLockSnapshot(const T& initial = T{}) noexcept { Store(initial); }
  SeqLockSnapshot(const SeqLockSnapshot&) = delete;
  SeqLockSnapshot& operator=(const SeqLockSnapshot&) = delete;

  // The writer's thread only.
  void Store(const T& value) noexcept {
    Words raw{};
    std::memcpy(raw.data(), static_cast<const void*>(&value), sizeof(T));
    const std::uint64_t sequence = sequence_.load(std::memory_order_relaxed);
    sequence_.store(sequence + 1, std::memory_order_relaxed);
    // Each word is a release: a reader that sees it sees the odd count before it.
    for (std::size_t i = 0; i < kWords; ++i) words_[i].store(raw[i], std::memory_order_release);
    sequence_.store(sequence + 2, std::memory_order_release);
  }

  // One attempt: false while a write is under way or when one ran during the read.
  bool TryLoad(T& value) const noexcept {
    Words raw{};
    const std::uint64_t before = sequence_.load(std::memory_order_acquire);
    if ((before & 1) != 0) return false;
    // Each word is an acquire, so the count is read again after them.
    for (std::size_t i = 0; i < kWords; ++i) raw[i] = words_[i].load(std::memory_order_acquire);
    if (sequence_.load(std::memory_order_relaxed) != before) return false;
    std::memcpy(static_cast<void*>(&value), raw.data(), sizeof(T));
    return true;
  }

  // Retries until a read finds no write under way; for readers that may wait the few stores of a write.
  T Load() const noexcept {
    T value{};
    while (!TryLoad(value)) {
    }
    return value;
  }

 private:
  static constexpr std::size_t kWords = (sizeof(T) + sizeof(std::uint64_t) - 1) / sizeof(std::uint64_t);
  using Words = std::array<std::uint64_t, kWords>;

  std::atomic<std::uint64_t> sequence_{0};
  std::array<std::atomic<std::uint64_t>, kWords> words_{};
};
