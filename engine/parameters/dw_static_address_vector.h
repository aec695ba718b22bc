#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

namespace dwsinger2 {

// A growable sequence whose elements never move: a reference handed out stays valid while the
// vector grows, shrinks or grows again. Elements live in blocks that are freed only with the vector.
template <typename T>
class StaticAddressVector {
 public:
  // The smallest block allocated at once.
  static constexpr std::size_t MIN_BLOCK = 16;

  StaticAddressVector() = default;
  virtual ~StaticAddressVector() = default;
  StaticAddressVector(const StaticAddressVector&) = delete;
  StaticAddressVector& operator=(const StaticAddressVector&) = delete;

  // Shrinking resets the dropped elements to T{} and frees nothing. Growing past what is allocated
  // adds one block of max(2 × allocated, n) − allocated elements, at least MIN_BLOCK in all.
  void Resize(std::size_t n) {
    if (n < size_) {
      for (std::size_t i = n; i < size_; ++i) *elements_[i] = T{};
      size_ = n;
      return;
    }
    const std::size_t allocated = elements_.size();
    if (n > allocated) {
      const std::size_t total = std::max({2 * allocated, n, MIN_BLOCK});
      const std::size_t added = total - allocated;
      blocks_.push_back(std::make_unique<T[]>(added));
      T* block = blocks_.back().get();
      elements_.reserve(total);
      for (std::size_t i = 0; i < added; ++i) elements_.push_back(block + i);
    }
    size_ = n;
  }

  std::size_t Size() const { return size_; }
  // Index below Size() only; not checked.
  T& operator[](std::size_t i) { return *elements_[i]; }
  const T& operator[](std::size_t i) const { return *elements_[i]; }

 private:
  std::vector<T*> elements_;                  // one pointer per allocated element
  std::vector<std::unique_ptr<T[]>> blocks_;  // owns the elements
  std::size_t size_ = 0;
};

}  // namespace dwsinger2
