#pragma once

#include <algorithm>
#include <cstring>
#include <utility>

#include <juce_core/juce_core.h>

namespace dwtest {

// A stream of `length` bytes: `head`, then zero bytes, made as they are read so that no test holds a huge
// fixture. It tells `told` as its length: the truth, a lie, or -1 for none, as a host's pipe may tell.
class PaddedInputStream : public juce::InputStream {
 public:
  PaddedInputStream(juce::MemoryBlock head, juce::int64 length, juce::int64 told)
      : head_(std::move(head)), length_(length), told_(told) {}

  juce::int64 getTotalLength() override { return told_; }
  bool isExhausted() override { return position_ >= length_; }
  juce::int64 getPosition() override { return position_; }
  bool setPosition(juce::int64 position) override {
    position_ = std::clamp<juce::int64>(position, 0, length_);
    return true;
  }
  int read(void* destination, int maxBytes) override {
    const auto count = static_cast<int>(std::min<juce::int64>(std::max(maxBytes, 0), length_ - position_));
    auto* out = static_cast<char*>(destination);
    std::memset(out, 0, static_cast<size_t>(count));
    const auto size = static_cast<juce::int64>(head_.getSize());
    if (position_ < size) {
      const auto from = static_cast<const char*>(head_.getData()) + position_;
      std::memcpy(out, from, static_cast<size_t>(std::min<juce::int64>(count, size - position_)));
    }
    position_ += count;
    return count;
  }

 private:
  juce::MemoryBlock head_;
  juce::int64 length_;
  juce::int64 told_;
  juce::int64 position_ = 0;
};

}  // namespace dwtest
