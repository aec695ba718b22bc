#pragma once

#include <memory>
#include <utility>

namespace dwsinger2 {

// Access to the object behind a pointer-like holder.
template <typename T>
class PointerAccessor {
 public:
  virtual ~PointerAccessor() = default;

  virtual T* Get() const = 0;

  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
};

// A shared owner of one object with a plain (non-atomic) owner count: cheaper than std::shared_ptr,
// and for that reason all pointers to one object must stay on one thread.
template <typename T>
class NonThreadSafeSharedPointer : public PointerAccessor<T> {
 public:
  NonThreadSafeSharedPointer() = default;

  explicit NonThreadSafeSharedPointer(std::unique_ptr<T> object) {
    if (!object) return;
    counter_ = new unsigned long(1);
    object_ = object.release();
  }

  NonThreadSafeSharedPointer(const NonThreadSafeSharedPointer& other)
      : object_(other.object_), counter_(other.counter_) {
    if (counter_ != nullptr) ++*counter_;
  }

  NonThreadSafeSharedPointer(NonThreadSafeSharedPointer&& other) noexcept
      : object_(std::exchange(other.object_, nullptr)), counter_(std::exchange(other.counter_, nullptr)) {}

  NonThreadSafeSharedPointer& operator=(const NonThreadSafeSharedPointer& other) {
    NonThreadSafeSharedPointer copy(other);
    Swap(copy);
    return *this;
  }

  NonThreadSafeSharedPointer& operator=(NonThreadSafeSharedPointer&& other) noexcept {
    NonThreadSafeSharedPointer taken(std::move(other));
    Swap(taken);
    return *this;
  }

  ~NonThreadSafeSharedPointer() override { Reset(); }

  T* Get() const override { return object_; }

  // The number of pointers that share the object; 0 for an empty pointer.
  unsigned long UseCount() const { return counter_ == nullptr ? 0 : *counter_; }

  // Gives up this pointer's share; the last owner deletes the object and the counter.
  void Reset() {
    T* object = std::exchange(object_, nullptr);
    unsigned long* counter = std::exchange(counter_, nullptr);
    if (counter != nullptr && --*counter == 0) {
      delete counter;
      delete object;
    }
  }

 private:
  void Swap(NonThreadSafeSharedPointer& other) noexcept {
    std::swap(object_, other.object_);
    std::swap(counter_, other.counter_);
  }

  T* object_ = nullptr;
  unsigned long* counter_ = nullptr;
};

}  // namespace dwsinger2
