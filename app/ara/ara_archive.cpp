/*
 * Moves bytes between JUCE streams and the host's archive, at a position each stream keeps for
 * itself. A transfer advances that position only when the host accepts it, and a refusal sets a
 * flag that later successes do not clear.
 */
#include "app/ara/ara_archive.h"

#include <algorithm>

namespace dwara {

bool ARAOutputStream::setPosition(juce::int64 position) {
  if (position < 0) return false;
  position_ = position;
  return true;
}

bool ARAOutputStream::write(const void* data, std::size_t numBytes) {
  if (numBytes == 0) return true;
  if (!writer_.writeBytesToArchive(position_, numBytes, data)) {
    failure_ = true;
    return false;
  }
  position_ += static_cast<juce::int64>(numBytes);
  return true;
}

int ARAInputStream::read(void* destBuffer, int maxBytesToRead) {
  // With 100 bytes in the archive and the position at 90, a request for 64 becomes 10. A negative
  // request becomes 0 and returns before the host is asked.
  const juce::int64 count = std::min<juce::int64>(std::max(maxBytesToRead, 0), size_ - position_);
  if (count <= 0) return 0;
  if (!reader_.readBytesFromArchive(position_, static_cast<std::size_t>(count), destBuffer)) {
    failure_ = true;
    return 0;
  }
  position_ += count;
  return static_cast<int>(count);
}

bool ARAInputStream::setPosition(juce::int64 position) {
  position_ = std::clamp<juce::int64>(position, 0, size_);
  return true;
}

}  // namespace dwara
